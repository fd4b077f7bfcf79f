/* Launch to first paint, seen from outside as the X server shows it: starts a command, then reads
 * one screen row until every pixel of it that the settled window paints (learnt once with
 * --calibrate) shows its settled colour; prints the milliseconds, then ends the command. The same
 * method serves the tool and the floor program. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void read_row(Display *d, int y, int width, unsigned long *out) {
    XImage *img = XGetImage(d, DefaultRootWindow(d), 0, y, (unsigned)width, 1, AllPlanes, ZPixmap);
    for (int x = 0; x < width; ++x) out[x] = img ? XGetPixel(img, x, 0) : 0;
    if (img) XDestroyImage(img);
}

static void nap(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(int argc, char **argv) {
    const char *calibrate = NULL, *target = NULL;
    int timeout = 20000, y = -1, i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (!strcmp(argv[i], "--calibrate") && i + 1 < argc) calibrate = argv[++i];
        else if (!strcmp(argv[i], "--target") && i + 1 < argc) target = argv[++i];
        else if (!strcmp(argv[i], "--timeout") && i + 1 < argc) timeout = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--row") && i + 1 < argc) y = atoi(argv[++i]);
    }
    if (i + 1 >= argc || (!calibrate == !target)) {
        fprintf(stderr, "usage: first_paint --calibrate FILE|--target FILE [--row Y] [--timeout MS] -- CMD...\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) { fprintf(stderr, "first_paint: no display\n"); return 2; }
    const int width = DisplayWidth(d, DefaultScreen(d));
    if (y < 0) y = DisplayHeight(d, DefaultScreen(d)) / 2;
    unsigned long *row = calloc((size_t)width, sizeof *row), *want = calloc((size_t)width, sizeof *want);
    unsigned char *mask = calloc((size_t)width, 1);

    if (target) {
        FILE *f = fopen(target, "r");
        if (!f) { perror(target); return 2; }
        for (int x = 0; x < width; ++x)
            if (fscanf(f, "%hhu %lu", &mask[x], &want[x]) != 2) { fprintf(stderr, "bad %s\n", target); return 2; }
        fclose(f);
    }
    read_row(d, y, width, row);
    if (calibrate) memcpy(want, row, (size_t)width * sizeof *row);

    if (target) {
        /* A window of the run before may still be on the screen for a moment: wait until it is gone. */
        for (int tries = 0; tries < 1500; ++tries) {
            int ok = 1;
            for (int x = 0; x < width && ok; ++x) if (mask[x] && row[x] != want[x]) ok = 0;
            if (!ok) break;
            nap(2);
            read_row(d, y, width, row);
        }
    }
    const double start = now_ms();
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[i + 1], argv + i + 1);
        _exit(127);
    }
    int rc = 0;
    if (calibrate) {
        /* Settled: pixels unlike the bare screen that stay the same over several looks (a caret blinks). */
        nap(timeout);
        unsigned long *first = calloc((size_t)width, sizeof *first);
        read_row(d, y, width, first);
        for (int x = 0; x < width; ++x) mask[x] = first[x] != want[x];
        for (int look = 0; look < 6; ++look) {
            nap(110);
            read_row(d, y, width, row);
            for (int x = 0; x < width; ++x) if (row[x] != first[x]) mask[x] = 0;
        }
        FILE *f = fopen(calibrate, "w");
        int n = 0;
        for (int x = 0; x < width; ++x) { fprintf(f, "%u %lu\n", mask[x], first[x]); n += mask[x]; }
        fclose(f);
        printf("pixels=%d\n", n);
        rc = n > 0 ? 0 : 1;
    } else {
        double seen = -1;
        while (now_ms() - start < timeout) {
            read_row(d, y, width, row);
            int ok = 1;
            for (int x = 0; x < width && ok; ++x) if (mask[x] && row[x] != want[x]) ok = 0;
            if (ok) { seen = now_ms() - start; break; }
            nap(2);
        }
        if (seen < 0) { printf("timeout\n"); rc = 1; }
        else printf("%.1f\n", seen);
    }
    fflush(stdout);
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    return rc;
}
