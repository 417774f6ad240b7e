/* Real input for a Wayland compositor, for the end-to-end tests: one keyboard and one pointer
 * that stay on the seat for the whole session, driven by commands read from stdin, one a line.
 *
 * wlroots compositors (sway) get a virtual keyboard and a virtual pointer; KDE's compositor gets
 * its fake-input interface. Commands:
 *
 *   keymap PATH      the XKB keymap the keyboard sends keys in (virtual keyboard only)
 *   key CODE STATE   an evdev key code pressed (1) or released (0)
 *   mods D L K G     the modifier state: depressed, latched, locked masks and the layout group
 *   move X Y W H     the pointer to X, Y on an output W x H pixels large
 *   button CODE S    an evdev button pressed (1) or released (0)
 *   wait MICROSECONDS
 *   sync             waits until the compositor has handled everything sent, then prints "synced"
 *
 * Every command is sent at once, so that "wait" sets the time between two events.
 */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

struct input {
    struct wl_seat* seat;
    struct zwp_virtual_keyboard_manager_v1* keyboards;
    struct zwlr_virtual_pointer_manager_v1* pointers;
    struct org_kde_kwin_fake_input* fake;
    struct zwp_virtual_keyboard_v1* keyboard;
    struct zwlr_virtual_pointer_v1* pointer;
};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    struct input* in = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !in->seat) {
        in->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        in->keyboards =
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        in->pointers =
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        in->fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int send_keymap(struct input* in, const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        perror(path);
        return -1;
    }
    char* text = NULL;
    size_t size = 0;
    FILE* memory = open_memstream(&text, &size);
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) {
        fwrite(chunk, 1, n, memory);
    }
    fclose(file);
    fclose(memory);
    /* The keymap is handed over as a file with its terminating zero. */
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size + 1) != (ssize_t)(size + 1)) {
        perror("keymap");
        free(text);
        return -1;
    }
    zwp_virtual_keyboard_v1_keymap(in->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   (uint32_t)size + 1);
    close(fd);
    free(text);
    return 0;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fputs("wayland-input: no Wayland display\n", stderr);
        return 1;
    }
    struct input in = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &in);
    wl_display_roundtrip(display);
    if (in.seat && in.keyboards && in.pointers) {
        in.keyboard =
            zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(in.keyboards, in.seat);
        in.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(in.pointers, in.seat);
    } else if (in.fake) {
        org_kde_kwin_fake_input_authenticate(in.fake, "kumbry tests", "end-to-end tests");
    } else {
        fputs("wayland-input: the compositor offers no virtual keyboard and pointer\n", stderr);
        return 1;
    }
    wl_display_roundtrip(display);

    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        char path[4000];
        unsigned a, b, c, d;
        if (sscanf(line, "keymap %3999s", path) == 1) {
            if (in.keyboard && send_keymap(&in, path) != 0) {
                return 1;
            }
        } else if (sscanf(line, "key %u %u", &a, &b) == 2) {
            if (in.keyboard) {
                zwp_virtual_keyboard_v1_key(in.keyboard, now_ms(), a, b);
            } else {
                org_kde_kwin_fake_input_keyboard_key(in.fake, a, b);
            }
        } else if (sscanf(line, "mods %u %u %u %u", &a, &b, &c, &d) == 4) {
            if (in.keyboard) {
                zwp_virtual_keyboard_v1_modifiers(in.keyboard, a, b, c, d);
            }
        } else if (sscanf(line, "move %u %u %u %u", &a, &b, &c, &d) == 4) {
            if (in.pointer) {
                zwlr_virtual_pointer_v1_motion_absolute(in.pointer, now_ms(), a, b, c, d);
                zwlr_virtual_pointer_v1_frame(in.pointer);
            } else {
                org_kde_kwin_fake_input_pointer_motion_absolute(in.fake, wl_fixed_from_int(a),
                                                                wl_fixed_from_int(b));
            }
        } else if (sscanf(line, "button %u %u", &a, &b) == 2) {
            if (in.pointer) {
                zwlr_virtual_pointer_v1_button(in.pointer, now_ms(), a, b);
                zwlr_virtual_pointer_v1_frame(in.pointer);
            } else {
                org_kde_kwin_fake_input_button(in.fake, a, b);
            }
        } else if (sscanf(line, "wait %u", &a) == 1) {
            wl_display_flush(display);
            usleep(a);
        } else if (strncmp(line, "sync", 4) == 0) {
            wl_display_roundtrip(display);
            puts("synced");
            fflush(stdout);
        } else if (line[0] != '\n' && line[0] != '#') {
            fprintf(stderr, "wayland-input: unknown command: %s", line);
            return 1;
        }
        if (wl_display_flush(display) < 0) {
            fputs("wayland-input: the compositor is gone\n", stderr);
            return 1;
        }
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
