#pragma once
// Root may read and write every file whatever its mode. While this lives, the calling thread
// loses that power, so a file of mode 0200 is unreadable to the test as to any user.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TWithoutFileRights {
 public:
  TWithoutFileRights() {
    syscall(SYS_capget, &FHeader, FSaved);
    __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &FHeader, reduced);
  }
  ~TWithoutFileRights() { syscall(SYS_capset, &FHeader, FSaved); }
  TWithoutFileRights(const TWithoutFileRights&) = delete;
  TWithoutFileRights& operator=(const TWithoutFileRights&) = delete;

 private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FSaved[2]{};
};
