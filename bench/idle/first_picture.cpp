// A small X client for bench/idle.sh. Two uses:
//
//   first_picture wait X Y W H TIMEOUT_MS -- PROGRAM ARGS...
//     starts PROGRAM and prints the milliseconds from its exec to the first
//     moment the screen area X,Y,W,H shows anything but black; exits with 1
//     on a timeout or when PROGRAM ends first.
//   first_picture grab X Y W H FILE.ppm
//     writes the screen area as a binary PPM.
//
// Start the X server with a black root window (Xvfb -br).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

bool ReadArea(char** argv, Area* a) {
  a->x = std::atoi(argv[0]);
  a->y = std::atoi(argv[1]);
  a->w = std::atoi(argv[2]);
  a->h = std::atoi(argv[3]);
  return a->w > 0 && a->h > 0;
}

XImage* Grab(Display* d, const Area& a) {
  return XGetImage(d, DefaultRootWindow(d), a.x, a.y, static_cast<unsigned>(a.w),
                   static_cast<unsigned>(a.h), AllPlanes, ZPixmap);
}

// One colour channel of a pixel, widened to 8 bits whatever the depth.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

bool AnythingDrawn(XImage* image) {
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (XGetPixel(image, x, y) != 0) return true;
    }
  }
  return false;
}

int Wait(Display* d, const Area& a, int timeoutMs, char** program) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(program[0], program);
    std::perror("exec");
    _exit(127);
  }
  int result = 1;
  while (true) {
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(now - start).count();
    if (ms > int64_t{timeoutMs} * 1000) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "the program ended before it drew anything\n");
      return 1;
    }
    XImage* image = Grab(d, a);
    const bool drawn = image != nullptr && AnythingDrawn(image);
    if (image != nullptr) XDestroyImage(image);
    if (drawn) {
      // The time of the grab that saw it, not of the check's end.
      std::printf("%.1f\n", static_cast<double>(ms) / 1000.0);
      result = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (result != 0) std::fprintf(stderr, "nothing drawn within %d ms\n", timeoutMs);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return result;
}

int GrabToFile(Display* d, const Area& a, const char* path) {
  XImage* image = Grab(d, a);
  if (image == nullptr) return 1;
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<size_t>(a.w) * a.h * 3);
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < a.w; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      for (unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
        rgb.push_back(Channel(p, mask));
      }
    }
  }
  XDestroyImage(image);
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", a.w, a.h);
  const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Area area;
  if (argc < 7 || !ReadArea(argv + 2, &area)) {
    std::fprintf(stderr,
                 "usage: first_picture wait X Y W H TIMEOUT_MS -- PROGRAM ARGS...\n"
                 "       first_picture grab X Y W H FILE.ppm\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  int result = 2;
  if (std::strcmp(argv[1], "wait") == 0 && argc >= 9 && std::strcmp(argv[7], "--") == 0) {
    result = Wait(d, area, std::atoi(argv[6]), argv + 8);
  } else if (std::strcmp(argv[1], "grab") == 0) {
    result = GrabToFile(d, area, argv[6]);
  }
  XCloseDisplay(d);
  return result;
}
