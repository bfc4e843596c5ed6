/* first_map: time a program from exec until its first top-level window is
 * mapped and viewable, and report the program's peak resident memory; on
 * request also the phases of its start-up, its CPU time while idle and its
 * CPU time per typed key.
 *
 *   first_map [--timeout SEC] [--settle MS] [--quiet MS] [--marks LIB]
 *             [--idle MS] [--keys N] [--key-gap US] [--] PROGRAM [ARG...]
 *
 * It selects SubstructureNotify on the root window of $DISPLAY before it
 * forks, so no map of a new top-level window can be missed, then fork+execs
 * PROGRAM. The first MapNotify for a child of the root that is not
 * override-redirect (menus, tooltips), is viewable and, where the window
 * carries _NET_WM_PID, belongs to the child, stops the clock. After --settle
 * milliseconds (default 0) for the program to finish drawing and loading,
 * the child is killed and reaped with wait4(), whose ru_maxrss is the peak
 * resident memory.
 *
 * --quiet MS waits, after the map and before the settle time, until the
 * program has been quiet for MS milliseconds: no 20 ms slice in which it used
 * more than a quarter of a core (a caret's blink uses far less). The end of
 * its last busy slice is when it was ready: its file loaded and shown, all it
 * does of itself at the start done; its resident set (VmRSS) then is
 * ready_rss_kb and the CPU time it has used (all threads) ready_cpu_us, which
 * on a busy machine moves less than the wall time. A program that is not quiet before the time-out
 * is a failed run.
 *
 * --marks LIB preloads LIB (phase_marks.so, built beside this helper) into
 * the program; it marks when main() starts, when the first window is shown
 * (its MapWindow request) and when its first image reaches the server after
 * that (the window's contents drawn), and every image after that. With
 * --quiet, the last image before the program was ready is its first frame
 * with the whole text (a program that loads in steps draws its progress
 * first).
 *
 * After the settle time, with --idle or --keys, the window gets the input
 * focus and the pointer. --idle MS measures the program's CPU time (all its
 * threads, clock_getcpuclockid) over MS milliseconds in which nothing
 * happens but the caret's blink. Then --keys N types End and then N keys
 * through XTest, BackSpace and x in turns (so a full text stays full: each x
 * brings it back to its length), one every --key-gap microseconds (default
 * 10000, a fast typist: every key is handled on its own), waits 200 ms for
 * the last one to be handled, and divides the CPU time the program spent by
 * N. A program that ends while it is measured is a failed run.
 *
 * Prints one line on standard output:
 *   map_us=N maxrss_kb=N [ready_us=N ready_rss_kb=N ready_cpu_us=N]
 *   [main_us=N show_us=N drawn_us=N [framed_us=N]] [idle_us_per_s=N]
 *   [key_cpu_us=N] title=TITLE
 * (the marks are microseconds since exec; a mark that never came is "none")
 * where TITLE is the window's title (_NET_WM_NAME, else WM_NAME) as it was
 * when the window appeared, so a caller can tell the main window from, say,
 * a password dialog, and a window that shows its file from one that is still
 * untitled.
 * Exit status: 0 when a window was seen; 1 when the program ended or the
 * time-out passed first (the line then says which); 2 on a usage error or
 * when the program could not be started.
 *
 * Meant for a private display (see bench/startup.sh): any window whose owner
 * cannot be told counts as the child's. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long NowUs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

/* The pid in the window's _NET_WM_PID, or 0 when it has none. */
static long WindowPid(Display* dpy, Window w, Atom netWmPid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    long pid = 0;
    if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1 && data)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

/* The window's title as UTF-8, with newlines made blanks; "" when it has
 * none. The result is malloc'ed. */
static char* WindowTitle(Display* dpy, Window w) {
    Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    char* title = NULL;
    if (XGetWindowProperty(dpy, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        type == utf8 && format == 8 && data)
        title = strndup((const char*)data, count);
    if (data)
        XFree(data);
    if (!title) {
        char* name = NULL;
        if (XFetchName(dpy, w, &name) && name) {
            title = strdup(name);
            XFree(name);
        }
    }
    if (!title)
        title = strdup("");
    for (char* c = title; c && *c; ++c)
        if (*c == '\n' || *c == '\r')
            *c = ' ';
    return title;
}

/* Errors about windows that vanished between the event and the query are
 * expected (a program may map and destroy a window at once); they must not
 * end the helper. */
static int IgnoreXError(Display* dpy, XErrorEvent* ev) {
    (void)dpy;
    (void)ev;
    return 0;
}

/* True when w is a window of the program: viewable, an ordinary top-level
 * and, if it says whose it is, the child's. */
static int IsChildWindow(Display* dpy, Window w, pid_t child, Atom netWmPid) {
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, w, &wa))
        return 0;
    if (wa.map_state != IsViewable || wa.override_redirect || wa.class != InputOutput)
        return 0;
    long pid = WindowPid(dpy, w, netWmPid);
    return pid == 0 || pid == (long)child;
}

/* Interrupted, the helper takes its child (which has a process group of its
 * own, so a terminal's ^C does not reach it) along. */
static volatile sig_atomic_t g_child = 0;
static void OnSignal(int sig) {
    if (g_child > 0) {
        kill(-(pid_t)g_child, SIGKILL);
        kill((pid_t)g_child, SIGKILL);
    }
    /* Die of the signal itself, so the shell that ran the helper sees the
     * interrupt and stops too. */
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

static void Usage(void) {
    fprintf(stderr,
            "usage: first_map [--timeout SEC] [--settle MS] [--quiet MS] [--marks LIB]\n"
            "                 [--idle MS] [--keys N] [--key-gap US] [--] PROGRAM [ARG...]\n");
}

static void SleepUs(long long us) {
    struct timespec ts = {(time_t)(us / 1000000), (long)(us % 1000000) * 1000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

/* The CPU time of process pid so far (all its threads, those ended too), in
 * nanoseconds; -1 when it cannot be read. */
static long long ProcessCpuNs(pid_t pid) {
    clockid_t clock;
    struct timespec ts;
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return -1;
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

/* One key pressed and let go through XTest. */
static void TypeKey(Display* dpy, KeySym sym) {
    KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

/* Waits until the program has had no busy 20 ms slice (over a quarter of a
 * core) for quietMs, and returns when its last busy slice ended, in
 * microseconds since t0; -1 when the deadline came first or the program
 * ended. */
#define SLICE_US 20000LL
static long long AwaitQuiet(pid_t child, long long t0, long long fromUs, long quietMs,
                            long long deadline) {
    const long long sliceUs = SLICE_US;
    long long lastBusy = t0 + fromUs;
    long long prevCpu = ProcessCpuNs(child), prevAt = NowUs();
    while (prevCpu >= 0) {
        SleepUs(sliceUs);
        long long cpu = ProcessCpuNs(child), at = NowUs();
        siginfo_t info;
        memset(&info, 0, sizeof info);
        if (cpu < 0 || (waitid(P_PID, (id_t)child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                        info.si_pid == child))
            return -1; /* ended: left for KillAndReap to reap */
        if ((cpu - prevCpu) / 1000 * 4 > at - prevAt)
            lastBusy = at;
        prevCpu = cpu;
        prevAt = at;
        if (at - lastBusy >= quietMs * 1000LL)
            return lastBusy - t0;
        if (at >= deadline)
            return -1;
    }
    return -1;
}

/* The program's resident set now (VmRSS), in KiB; -1 when it cannot be read. */
static long ResidentKb(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "re");
    long kb = -1;
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

/* Reads the marks "NAME MICROSECONDS" the preloaded library wrote, as
 * microseconds since t0; -1 for a mark not seen. *framedUs is the last
 * image put before the first quiet slice after readyUs ended (none without
 * readyUs): the last busy slice may end while its frame is still being put. */
static void ReadMarks(int fd, long long t0, long long readyUs, long long* mainUs, long long* showUs,
                      long long* drawnUs, long long* framedUs) {
    static char buf[1 << 17];
    size_t len = 0;
    ssize_t got;
    while (len < sizeof buf - 1 && (got = read(fd, buf + len, sizeof buf - 1 - len)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        len += (size_t)got;
    }
    buf[len] = '\0';
    *mainUs = *showUs = *drawnUs = *framedUs = -1;
    for (char* line = strtok(buf, "\n"); line; line = strtok(NULL, "\n")) {
        char name[16];
        long long at;
        if (sscanf(line, "%15s %lld", name, &at) != 2)
            continue;
        if (strcmp(name, "main") == 0)
            *mainUs = at - t0;
        else if (strcmp(name, "show") == 0)
            *showUs = at - t0;
        else if (strcmp(name, "drawn") == 0)
            *drawnUs = at - t0;
        if (readyUs >= 0 && (strcmp(name, "drawn") == 0 || strcmp(name, "frame") == 0) &&
            at - t0 <= readyUs + SLICE_US)
            *framedUs = at - t0;
    }
}

static void PrintUs(const char* name, long long us) {
    if (us >= 0)
        printf(" %s=%lld", name, us);
    else
        printf(" %s=none", name);
}

/* Kills the child, reaps it, and returns its peak RSS in KiB. */
static long KillAndReap(pid_t child, int* status) {
    struct rusage ru;
    memset(&ru, 0, sizeof ru);
    kill(-child, SIGKILL); /* its whole process group: helpers it started too */
    kill(child, SIGKILL);
    while (wait4(child, status, 0, &ru) < 0 && errno == EINTR) {
    }
    return ru.ru_maxrss;
}

int main(int argc, char** argv) {
    double timeoutSec = 30.0;
    long settleMs = 0;
    long quietMs = 0;
    const char* marksLib = NULL;
    long idleMs = 0;
    long keys = 0;
    long keyGapUs = 10000;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutSec = atof(argv[++i]);
        } else if (strcmp(argv[i], "--settle") == 0 && i + 1 < argc) {
            settleMs = atol(argv[++i]);
        } else if (strcmp(argv[i], "--quiet") == 0 && i + 1 < argc) {
            quietMs = atol(argv[++i]);
        } else if (strcmp(argv[i], "--marks") == 0 && i + 1 < argc) {
            marksLib = argv[++i];
        } else if (strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            idleMs = atol(argv[++i]);
        } else if (strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
            keys = atol(argv[++i]);
        } else if (strcmp(argv[i], "--key-gap") == 0 && i + 1 < argc) {
            keyGapUs = atol(argv[++i]);
        } else if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else if (argv[i][0] == '-') {
            Usage();
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc || timeoutSec <= 0 || settleMs < 0 || quietMs < 0 || idleMs < 0 || keys < 0 ||
        keyGapUs < 0) {
        Usage();
        return 2;
    }

    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "first_map: cannot open display %s\n", XDisplayName(NULL));
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    /* The child must not inherit the helper's X connection. */
    fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
    Window root = DefaultRootWindow(dpy);
    Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    /* A close-on-exec pipe tells the parent whether exec worked: it reads
     * EOF on success and the child's errno on failure. */
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        perror("first_map: pipe2");
        return 2;
    }
    /* The marks come back through a pipe whose write end only the child
     * keeps open. */
    int marksPipe[2] = {-1, -1};
    if (marksLib) {
        if (pipe2(marksPipe, O_CLOEXEC) != 0) {
            perror("first_map: pipe2");
            return 2;
        }
    }
    if (keys > 0) {
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
            fprintf(stderr, "first_map: the display has no XTEST extension\n");
            return 2;
        }
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, NULL);
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGHUP, &sa, NULL);

    long long t0 = NowUs();
    pid_t child = fork();
    if (child < 0) {
        perror("first_map: fork");
        return 2;
    }
    if (child == 0) {
        close(execPipe[0]);
        setpgid(0, 0);
        if (marksLib) {
            int fd = dup(marksPipe[1]); /* without close-on-exec */
            char value[16];
            snprintf(value, sizeof value, "%d", fd);
            setenv("QV_BENCH_MARKS_FD", value, 1);
            setenv("LD_PRELOAD", marksLib, 1);
        }
        execvp(argv[i], argv + i);
        int err = errno;
        ssize_t unused = write(execPipe[1], &err, sizeof err);
        (void)unused;
        _exit(127);
    }
    g_child = child;
    close(execPipe[1]);
    if (marksLib)
        close(marksPipe[1]);
    int execErr = 0;
    ssize_t got;
    while ((got = read(execPipe[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    close(execPipe[0]);
    if (got > 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        fprintf(stderr, "first_map: cannot run %s: %s\n", argv[i], strerror(execErr));
        return 2;
    }

    long long deadline = t0 + (long long)(timeoutSec * 1e6);
    long long mapUs = -1;
    Window mapped = None;
    char* title = NULL;
    int ended = 0;
    int status = 0;
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    while (mapUs < 0) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            /* The clock stops when the map arrives, before the checks' round
             * trips to the server. */
            long long seenUs = NowUs() - t0;
            if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect &&
                IsChildWindow(dpy, ev.xmap.window, child, netWmPid)) {
                mapUs = seenUs;
                mapped = ev.xmap.window;
                title = WindowTitle(dpy, ev.xmap.window);
                break;
            }
        }
        if (mapUs >= 0)
            break;
        /* A program that ends before it shows a window is a failed run. */
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = 1;
            break;
        }
        long long now = NowUs();
        if (now >= deadline)
            break;
        long long waitMs = (deadline - now) / 1000 + 1;
        poll(&pfd, 1, waitMs < 20 ? (int)waitMs : 20);
    }

    if (ended) {
        printf("map_us=none maxrss_kb=none ended=%d\n",
               WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        return 1;
    }
    long long readyUs = -1;
    long readyRssKb = -1;
    long long readyCpuUs = -1;
    if (mapUs >= 0 && quietMs > 0) {
        readyUs = AwaitQuiet(child, t0, mapUs, quietMs, deadline);
        readyRssKb = ResidentKb(child);
        long long cpuNs = ProcessCpuNs(child);
        readyCpuUs = cpuNs >= 0 ? cpuNs / 1000 : -1;
        if (readyUs < 0) {
            int st = 0;
            long rss = KillAndReap(child, &st);
            printf("map_us=%lld maxrss_kb=%ld not quiet\n", mapUs, rss);
            return 1;
        }
    }
    if (mapUs >= 0 && settleMs > 0)
        SleepUs(settleMs * 1000LL);
    /* The window takes the keyboard's focus (and the pointer) first: an
     * active window blinks its caret while idle, as it does for the user. */
    int focused = 0;
    if (mapUs >= 0 && (idleMs > 0 || keys > 0)) {
        XWindowAttributes wa;
        if (XGetWindowAttributes(dpy, mapped, &wa)) {
            XWarpPointer(dpy, None, mapped, 0, 0, 0, 0, wa.width / 2, wa.height / 2);
            XSetInputFocus(dpy, mapped, RevertToParent, CurrentTime);
            XSync(dpy, False);
            SleepUs(200000);
            focused = 1;
        }
    }
    long long idleUsPerS = -1;
    if (focused && idleMs > 0) {
        long long before = ProcessCpuNs(child);
        long long start = NowUs();
        SleepUs(idleMs * 1000LL);
        long long after = ProcessCpuNs(child);
        long long spanUs = NowUs() - start;
        if (before >= 0 && after >= before && spanUs > 0)
            idleUsPerS = (after - before) * 1000 / spanUs; /* ns per ms = us per s */
    }
    long long keyCpuUs = -1;
    if (focused && keys > 0) {
        TypeKey(dpy, XK_End);
        SleepUs(200000);
        long long before = ProcessCpuNs(child);
        for (long k = 0; k < keys; ++k) {
            TypeKey(dpy, (k % 2) ? XK_x : XK_BackSpace);
            SleepUs(keyGapUs);
        }
        XSync(dpy, False);
        SleepUs(200000);
        long long after = ProcessCpuNs(child);
        if (before >= 0 && after >= before)
            keyCpuUs = (after - before) / 1000 / keys;
    }
    long long mainUs = -1, showUs = -1, drawnUs = -1, framedUs = -1;
    long maxRss = KillAndReap(child, &status);
    if (marksLib) {
        ReadMarks(marksPipe[0], t0, readyUs, &mainUs, &showUs, &drawnUs, &framedUs);
        close(marksPipe[0]);
    }
    XCloseDisplay(dpy);
    if (mapUs < 0) {
        printf("map_us=none maxrss_kb=%ld timeout\n", maxRss);
        return 1;
    }
    /* A program that ended of itself while it was measured (a crash) is a
     * failed run too. */
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        printf("map_us=%lld maxrss_kb=%ld ended=%d\n", mapUs, maxRss,
               WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        return 1;
    }
    printf("map_us=%lld maxrss_kb=%ld", mapUs, maxRss);
    if (quietMs > 0) {
        PrintUs("ready_us", readyUs);
        PrintUs("ready_rss_kb", readyRssKb);
        PrintUs("ready_cpu_us", readyCpuUs);
    }
    if (marksLib) {
        PrintUs("main_us", mainUs);
        PrintUs("show_us", showUs);
        PrintUs("drawn_us", drawnUs);
        if (quietMs > 0)
            PrintUs("framed_us", framedUs);
    }
    if (idleMs > 0)
        PrintUs("idle_us_per_s", idleUsPerS);
    if (keys > 0)
        PrintUs("key_cpu_us", keyCpuUs);
    printf(" title=%s\n", title ? title : "");
    free(title);
    return 0;
}
