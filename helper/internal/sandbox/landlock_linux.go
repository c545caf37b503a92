package sandbox

import (
	"errors"
	"fmt"
	"syscall"
	"time"
	"unsafe"
)

// System call numbers, the same on every Linux architecture.
const (
	sysCreateRuleset = 444
	sysAddRule       = 445
	sysRestrictSelf  = 446

	createRulesetVersion = 1 << 0
	rulePathBeneath      = 1
	prSetNoNewPrivs      = 38
	oPath                = 0x200000 // O_PATH on x86 and arm
)

// File-system access rights by the Landlock ABI version that introduced them.
const (
	accessReadFile   = 1 << 2
	accessReadDir    = 1 << 3
	accessV1All      = 1<<13 - 1 // execute ... make symlink
	accessRefer      = 1 << 13   // ABI 2
	accessTruncate   = 1 << 14   // ABI 3
	accessIoctlDev   = 1 << 15   // ABI 5
	netBindConnect   = 1<<0 | 1<<1
	scopeUnixSignals = 1<<0 | 1<<1 // ABI 6
)

// ZoneDirs are the places the time package looks for the time-zone database.
var ZoneDirs = []string{"/usr/share/zoneinfo", "/usr/share/lib/zoneinfo", "/usr/lib/locale/TZ", "/etc/zoneinfo"}

type rulesetAttr struct {
	handledFS  uint64
	handledNet uint64
	scoped     uint64
}

type pathBeneathAttr struct {
	allowed  uint64
	parentFD int32
}

// ErrUnavailable wraps the reason the kernel (or this build) cannot restrict the process.
var ErrUnavailable = errors.New("landlock unavailable")

// Restrict puts every thread of the process into the domain. It returns the Landlock ABI
// version used, or an error wrapping ErrUnavailable when the kernel lacks Landlock or the
// process cannot restrict all its threads (a binary built with cgo); the caller then goes
// on unrestricted. The local time zone is loaded first, since /etc/localtime is read
// lazily and lies outside the domain.
func Restrict() (int, error) {
	_, _ = time.Now().Zone()

	abi, _, errno := syscall.Syscall(sysCreateRuleset, 0, 0, createRulesetVersion)
	if errno != 0 {
		return 0, fmt.Errorf("%w: %v", ErrUnavailable, errno)
	}
	attr := rulesetAttr{handledFS: accessV1All}
	size := unsafe.Sizeof(attr.handledFS)
	if abi >= 2 {
		attr.handledFS |= accessRefer
	}
	if abi >= 3 {
		attr.handledFS |= accessTruncate
	}
	if abi >= 4 {
		attr.handledNet = netBindConnect
		size = unsafe.Offsetof(attr.scoped)
	}
	if abi >= 5 {
		attr.handledFS |= accessIoctlDev
	}
	if abi >= 6 {
		attr.scoped = scopeUnixSignals
		size = unsafe.Sizeof(attr)
	}
	fd, _, errno := syscall.Syscall(sysCreateRuleset, uintptr(unsafe.Pointer(&attr)), size, 0)
	if errno != 0 {
		return 0, fmt.Errorf("landlock_create_ruleset: %v", errno)
	}
	defer syscall.Close(int(fd))

	for _, dir := range ZoneDirs {
		if err := allowRead(int(fd), dir); err != nil {
			return 0, err
		}
	}
	if _, _, errno := syscall.AllThreadsSyscall(syscall.SYS_PRCTL, prSetNoNewPrivs, 1, 0); errno != 0 {
		return 0, fmt.Errorf("%w: no_new_privs on all threads: %v", ErrUnavailable, errno)
	}
	if _, _, errno := syscall.AllThreadsSyscall(sysRestrictSelf, fd, 0, 0); errno != 0 {
		return 0, fmt.Errorf("%w: landlock_restrict_self: %v", ErrUnavailable, errno)
	}
	return int(abi), nil
}

// allowRead adds a rule letting the domain read files and list directories beneath dir;
// a directory that does not exist is skipped.
func allowRead(rulesetFD int, dir string) error {
	pathFD, err := syscall.Open(dir, oPath|syscall.O_CLOEXEC|syscall.O_DIRECTORY, 0)
	if err != nil {
		return nil
	}
	defer syscall.Close(pathFD)
	rule := pathBeneathAttr{allowed: accessReadFile | accessReadDir, parentFD: int32(pathFD)}
	if _, _, errno := syscall.Syscall6(sysAddRule, uintptr(rulesetFD), rulePathBeneath,
		uintptr(unsafe.Pointer(&rule)), 0, 0, 0); errno != 0 {
		return fmt.Errorf("landlock_add_rule %s: %v", dir, errno)
	}
	return nil
}
