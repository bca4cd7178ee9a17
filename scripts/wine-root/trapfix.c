/* Preloaded into the 32-bit Wine processes that qemu-i386 runs. qemu leaves the trap number of
 * the signal context at -1; Wine's fault handlers read it to tell an access violation from an
 * illegal instruction, a divide by zero or a breakpoint. The handlers Wine installs for the fault
 * signals are wrapped: a trap number of -1 is set from the signal before Wine's handler runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stddef.h>
#include <ucontext.h>

enum { T_DIVIDE = 0, T_DEBUG = 1, T_BREAKPOINT = 3, T_OVERFLOW = 4, T_ILLEGAL = 6, T_PAGEFAULT = 14, T_FPU = 16 };

typedef void (*info_handler)(int, siginfo_t *, void *);
static info_handler wrapped[NSIG];

static int watched(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}

static int trap_of(int sig, const siginfo_t *info)
{
    switch (sig) {
    case SIGSEGV:
    case SIGBUS: return T_PAGEFAULT;
    case SIGILL: return T_ILLEGAL;
    case SIGFPE:
        if (info->si_code == FPE_INTDIV) return T_DIVIDE;
        if (info->si_code == FPE_INTOVF) return T_OVERFLOW;
        return T_FPU;
    default: return info->si_code == TRAP_TRACE ? T_DEBUG : T_BREAKPOINT;
    }
}

static void fix_trap(int sig, siginfo_t *info, void *context)
{
    ucontext_t *uc = context;
    if (uc && info && uc->uc_mcontext.gregs[REG_TRAPNO] == -1)
        uc->uc_mcontext.gregs[REG_TRAPNO] = trap_of(sig, info);
    wrapped[sig](sig, info, context);
}

int sigaction(int sig, const struct sigaction *act, struct sigaction *old)
{
    static int (*real)(int, const struct sigaction *, struct sigaction *);
    if (!real) real = (int (*)(int, const struct sigaction *, struct sigaction *))dlsym(RTLD_NEXT, "sigaction");
    if (sig <= 0 || sig >= NSIG || !watched(sig)) return real(sig, act, old);

    info_handler before = wrapped[sig];
    int rc;
    if (act && (act->sa_flags & SA_SIGINFO) && act->sa_sigaction) {
        struct sigaction mine = *act;
        mine.sa_sigaction = fix_trap;
        rc = real(sig, &mine, old);
        if (rc == 0) wrapped[sig] = act->sa_sigaction;
    } else {
        rc = real(sig, act, old);
    }
    if (rc == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == fix_trap)
        old->sa_sigaction = before;
    return rc;
}
