/*
 * Logs a failed device result by its symbolic name and returns the same value, so a call can be
 * wrapped in it without changing what its caller sees.
 */
#include "resources/CheckResult.h"

#include "resources/Log.h"

gfx::Result CheckResult(gfx::Result hr) {
  if (!gfx::Failed(hr)) return hr;
  const char* name = nullptr;
  switch (hr) {
    case gfx::E_Pointer: name = "E_POINTER"; break;
    case gfx::E_Fail: name = "E_FAIL"; break;
    case gfx::E_Unexpected: name = "E_UNEXPECTED"; break;
    case gfx::E_OutOfMemory: name = "E_OUTOFMEMORY"; break;
    case gfx::E_InvalidArg: name = "E_INVALIDARG"; break;
    case gfx::Err_OutOfVideoMemory: name = "D3DERR_OUTOFVIDEOMEMORY"; break;
    case gfx::Err_NotAvailable: name = "D3DERR_NOTAVAILABLE"; break;
    case gfx::Err_InvalidCall: name = "D3DERR_INVALIDCALL"; break;
    case gfx::ErrX_InvalidData: name = "D3DXERR_INVALIDDATA"; break;
    default: break;
  }
  // A failure outside the cases above has no name and is returned without a log line.
  if (name != nullptr) Log(kLogFailure, name);
  return hr;
}
