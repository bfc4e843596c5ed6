/* phase_marks: a preloaded library that marks the phases of a Qt program's
 * start-up, for first_map --marks.
 *
 * Loaded with LD_PRELOAD into the program under test, it writes one line per
 * mark to the descriptor named by QV_BENCH_MARKS_FD, each with the
 * CLOCK_MONOTONIC time in microseconds:
 *   main N    main() is about to run (the loader, the libraries' relocation
 *             and the static constructors are done)
 *   show N    the first MapWindow request (the first window's show())
 *   drawn N   the first image put to the server after that map (Qt's backing
 *             store flushes its first frame: the window's contents are drawn)
 *   frame N   every later image put (a text loaded in steps draws a frame
 *             per step, then the whole text); these marks are dropped, never
 *             waited for, once the pipe is full
 * Nothing else of the program changes. The variables are removed from the
 * environment at once, so no program started from the one measured is
 * measured too. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <xcb/xcb.h>
/* libxcb-image's image; only passed on, so its layout does not matter. */
typedef struct xcb_image_t xcb_image_t;

/* The real definition of a function, by name: the next one after this
 * library's, or the one in `lib` (the libraries the Qt platform plugin brings
 * are loaded with it, outside the global scope that RTLD_NEXT searches). ISO
 * C has no cast from dlsym's object pointer to a function pointer; memcpy is
 * the portable way. */
static void* Real(const char* name, const char* lib) {
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) {
        void* handle = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            p = dlsym(handle, name);
    }
    return p;
}
#define LOOK_UP(fn, name, lib)                                                                     \
    do {                                                                                           \
        if (!(fn)) {                                                                               \
            void* p = Real(name, lib);                                                             \
            memcpy(&(fn), &p, sizeof p);                                                           \
        }                                                                                          \
    } while (0)

static int g_fd = -1;
static int g_shown = 0;
static int g_drawn = 0;

static void Mark(const char* what) {
    if (g_fd < 0)
        return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char line[64];
    int n = snprintf(line, sizeof line, "%s %lld\n", what,
                     (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000);
    if (n > 0) {
        ssize_t unused = write(g_fd, line, (size_t)n);
        (void)unused;
    }
}

__attribute__((constructor)) static void Init(void) {
    const char* fd = getenv("QV_BENCH_MARKS_FD");
    if (fd && *fd) {
        g_fd = atoi(fd);
        fcntl(g_fd, F_SETFD, FD_CLOEXEC);
        /* A mark must never make the program wait. */
        fcntl(g_fd, F_SETFL, fcntl(g_fd, F_GETFL) | O_NONBLOCK);
    }
    unsetenv("QV_BENCH_MARKS_FD");
    unsetenv("LD_PRELOAD");
}

typedef int (*MainFn)(int, char**, char**);
static MainFn g_main;

static int MarkedMain(int argc, char** argv, char** envp) {
    Mark("main");
    return g_main(argc, argv, envp);
}

int __libc_start_main(MainFn main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void* stack_end) {
    typedef int (*StartFn)(MainFn, int, char**, void (*)(void), void (*)(void), void (*)(void),
                           void*);
    StartFn real = NULL;
    LOOK_UP(real, "__libc_start_main", "libc.so.6");
    g_main = main;
    return real(MarkedMain, argc, argv, init, fini, rtld_fini, stack_end);
}

xcb_void_cookie_t xcb_map_window(xcb_connection_t* c, xcb_window_t window) {
    typedef xcb_void_cookie_t (*Fn)(xcb_connection_t*, xcb_window_t);
    static Fn real;
    LOOK_UP(real, "xcb_map_window", "libxcb.so.1");
    if (!g_shown) {
        g_shown = 1;
        Mark("show");
    }
    return real(c, window);
}

static void Drawn(void) {
    if (!g_shown)
        return;
    Mark(g_drawn ? "frame" : "drawn");
    g_drawn = 1;
}

/* The backing store's ways of putting its image on the screen: MIT-SHM, a
 * copy from a pixmap, or a plain PutImage. */
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x,
                                    uint16_t src_y, uint16_t src_width, uint16_t src_height,
                                    int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format,
                                    uint8_t send_event, uint32_t shmseg, uint32_t offset) {
    typedef xcb_void_cookie_t (*Fn)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                    uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int16_t,
                                    int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);
    static Fn real;
    LOOK_UP(real, "xcb_shm_put_image", "libxcb-shm.so.0");
    xcb_void_cookie_t cookie =
        real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
             dst_y, depth, format, send_event, shmseg, offset);
    Drawn();
    return cookie;
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src, xcb_drawable_t dst,
                                xcb_gcontext_t gc, int16_t src_x, int16_t src_y, int16_t dst_x,
                                int16_t dst_y, uint16_t width, uint16_t height) {
    typedef xcb_void_cookie_t (*Fn)(xcb_connection_t*, xcb_drawable_t, xcb_drawable_t,
                                    xcb_gcontext_t, int16_t, int16_t, int16_t, int16_t, uint16_t,
                                    uint16_t);
    static Fn real;
    LOOK_UP(real, "xcb_copy_area", "libxcb.so.1");
    xcb_void_cookie_t cookie = real(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
    Drawn();
    return cookie;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t dst_x,
                                int16_t dst_y, uint8_t left_pad, uint8_t depth, uint32_t data_len,
                                const uint8_t* data) {
    typedef xcb_void_cookie_t (*Fn)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t,
                                    uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                                    uint32_t, const uint8_t*);
    static Fn real;
    LOOK_UP(real, "xcb_put_image", "libxcb.so.1");
    xcb_void_cookie_t cookie =
        real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
    Drawn();
    return cookie;
}

xcb_void_cookie_t xcb_image_put(xcb_connection_t* conn, xcb_drawable_t draw, xcb_gcontext_t gc,
                                xcb_image_t* image, int16_t x, int16_t y, uint8_t left_pad) {
    typedef xcb_void_cookie_t (*Fn)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, xcb_image_t*,
                                    int16_t, int16_t, uint8_t);
    static Fn real;
    LOOK_UP(real, "xcb_image_put", "libxcb-image.so.0");
    xcb_void_cookie_t cookie = real(conn, draw, gc, image, x, y, left_pad);
    Drawn();
    return cookie;
}
