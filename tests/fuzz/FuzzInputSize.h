#pragma once
// libFuzzer caps its inputs at the largest file of the starting corpus unless
// told otherwise, and the seeds are small scenes: a scene nested thousands of
// levels deep, or a preferences file of a huge value, would never be tried.
// Each target calls this from LLVMFuzzerInitialize, which libFuzzer runs
// before it reads its flags, to add -max_len when the command line has none.
#include <cstring>
#include <string>
#include <vector>

namespace picturn::fuzz {

inline void DefaultMaxLen(int* argc, char*** argv, size_t bytes) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return;
  static std::string flag;
  static std::vector<char*> args;
  flag = "-max_len=" + std::to_string(bytes);
  args.assign(*argv, *argv + *argc);
  args.push_back(flag.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

}  // namespace picturn::fuzz
