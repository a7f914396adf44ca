// Whole-file writes that never leave a half-written file behind: the bytes go
// to a temporary file beside the target, which is flushed to the disk and
// then renamed over the target. A crash or power loss at any moment leaves
// either the old file or the new one. Neither the temporary file nor the
// target is ever followed as a link: a link of either name is replaced.
// Every file the game creates is written through here.
#pragma once

#include <cstddef>
#include <string>

// `path` is a file-system path (already resolved). False when the temporary
// file cannot be written or the rename fails; the old file is then intact
// and the temporary file removed.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// The temporary file's name for `path`.
std::string AtomicTempPath(const std::string& path);

// For tests: called once the temporary file is complete, just before the
// rename. Returning false stops there as a crash would: the temporary file
// stays, the target is untouched and the write reports failure. nullptr
// removes the hook.
using AtomicWriteHook = bool (*)(const std::string& tempPath);
void SetAtomicWriteHook(AtomicWriteHook hook);
