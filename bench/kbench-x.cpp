// kbench-x: the X side of bench/run. It watches windows on the X server directly, so its times
// are taken where the pixels are, not inside the program being measured.
//
//   kbench-x startup [--settle MS] [--ask-before-close] PROGRAM [ARG...]
//       Starts PROGRAM, finds its top-level window (by _NET_WM_PID), grabs the window's pixels
//       again and again until MS milliseconds after it was mapped (1500 by default), then closes
//       it as a window manager's close box does and waits for the program to end. Prints one
//       JSON object: the time from just before exec to the window being viewable, and to the
//       first grab whose pixels equal the settled window; VmHWM read just before closing, and
//       the child's ru_maxrss from wait4.
//
//       With --ask-before-close, prints {"settled": true, "pid": PID} once the window has
//       settled and waits for a line on standard input before closing it.
//
//   kbench-x verdict [--rounds N] [--window TITLE] [--box TITLE] [--type-right TEXT]
//                    [--type-wrong TEXT] [--click X,Y]
//       Works on an already running kumbry. Clicks the puzzle button at window point X,Y, then
//       plays N rounds: types an answer with xdotool (not timed), sends a real Enter through
//       XTest, and times the message box titled TITLE: viewable, pixels settled; then sends a
//       second Enter and times the box being unmapped. Prints one JSON object per round.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void sleepMs(double ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(std::fmod(ms, 1000.0) * 1e6)};
    nanosleep(&ts, nullptr);
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "kbench-x: %s\n", what.c_str());
    std::exit(2);
}

// Windows come and go under us: an error about one is not fatal, only remembered.
int xErrors = 0;
int onXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

Display* dpy = nullptr;
Window root = 0;
Atom atomPid, atomName, atomUtf8, atomProtocols, atomDelete;

void openDisplay() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        die("cannot open the display");
    }
    XSetErrorHandler(onXError);
    root = DefaultRootWindow(dpy);
    atomPid = XInternAtom(dpy, "_NET_WM_PID", False);
    atomName = XInternAtom(dpy, "_NET_WM_NAME", False);
    atomUtf8 = XInternAtom(dpy, "UTF8_STRING", False);
    atomProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    atomDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    int major = 0, minor = 0, event = 0, error = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        die("the X server has no XTEST");
    }
    Bool pixmaps = False;
    if (!XShmQueryVersion(dpy, &major, &minor, &pixmaps)) {
        die("the X server has no MIT-SHM");
    }
}

std::optional<long> pidOf(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(dpy, w, atomPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

std::string nameOf(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, atomName, 0, 256, False, atomUtf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// Client windows within three levels of the root (the window manager's frames in between).
void forEachWindow(Window parent, int depth, const std::function<bool(Window)>& visit) {
    Window r = 0, p = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, parent, &r, &p, &children, &count)) {
        return;
    }
    std::vector<Window> list(children, children + count);
    if (children) {
        XFree(children);
    }
    for (Window w : list) {
        if (!visit(w)) {
            return;
        }
        if (depth > 1) {
            forEachWindow(w, depth - 1, visit);
        }
    }
}

bool viewable(Window w, XWindowAttributes* attrs = nullptr) {
    XWindowAttributes a{};
    const int before = xErrors;
    if (!XGetWindowAttributes(dpy, w, &a) || xErrors != before) {
        return false;
    }
    if (attrs) {
        *attrs = a;
    }
    return a.map_state == IsViewable;
}

Window findWindow(const std::function<bool(Window)>& matches) {
    Window found = 0;
    forEachWindow(root, 3, [&](Window w) {
        if (matches(w) && viewable(w)) {
            found = w;
            return false;
        }
        return true;
    });
    return found;
}

// Learns of new windows from the X server's own notifications, so that finding the window under
// test costs the server next to nothing while the program is busy drawing.
class Watcher {
public:
    struct Seen {
        Window window;
        double t;
    };

    Watcher() {
        XSelectInput(dpy, root, SubstructureNotifyMask);
        // Windows made before the watcher started (a program may make its dialog's window ahead
        // of time and show it again and again): top-levels and the clients in their frames.
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XSelectInput(dpy, children[i], StructureNotifyMask);
                Window* inner = nullptr;
                unsigned innerCount = 0;
                if (XQueryTree(dpy, children[i], &rootReturn, &parent, &inner, &innerCount)) {
                    for (unsigned j = 0; j < innerCount; ++j) {
                        XSelectInput(dpy, inner[j], StructureNotifyMask);
                    }
                    XFree(inner);
                }
            }
            XFree(children);
        }
        XSync(dpy, False);
    }

    // Reads what has arrived, waiting up to waitMs for something to.
    void pump(double waitMs) {
        if (!XPending(dpy)) {
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            timespec ts{0, static_cast<long>(waitMs * 1e6)};
            ppoll(&p, 1, &ts, nullptr);
        }
        while (XPending(dpy)) {
            XEvent e{};
            XNextEvent(dpy, &e);
            const double t = nowMs();
            switch (e.type) {
            case CreateNotify:
                if (e.xcreatewindow.parent == root && !e.xcreatewindow.override_redirect) {
                    XSelectInput(dpy, e.xcreatewindow.window, StructureNotifyMask);
                }
                break;
            case MapNotify:
                if (e.xmap.event == e.xmap.window) {
                    mapped.push_back({e.xmap.window, t});
                }
                break;
            case UnmapNotify:
                if (e.xunmap.event == e.xunmap.window) {
                    unmapped.push_back({e.xunmap.window, t});
                }
                break;
            case DestroyNotify:
                if (e.xdestroywindow.event == e.xdestroywindow.window) {
                    unmapped.push_back({e.xdestroywindow.window, t});
                }
                break;
            default:
                break;
            }
        }
    }

    std::optional<Seen> mappedWindow(const std::function<bool(Window)>& matches) const {
        for (const Seen& s : mapped) {
            if (matches(s.window)) {
                return s;
            }
        }
        return std::nullopt;
    }

    std::optional<double> unmappedAt(Window w) const {
        for (const Seen& s : unmapped) {
            if (s.window == w) {
                return s.t;
            }
        }
        return std::nullopt;
    }

    void forget() {
        mapped.clear();
        unmapped.clear();
    }

private:
    std::vector<Seen> mapped, unmapped;
};

// Grabs a window's pixels through shared memory and hashes them; a grab is quick enough to
// poll a window every millisecond or so.
class Grabber {
public:
    Grabber() {
        const size_t size = 4096u * 4096u * 4u;
        info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (info.shmid < 0) {
            die("shmget failed");
        }
        info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        if (!XShmAttach(dpy, &info)) {
            die("XShmAttach failed");
        }
        XSync(dpy, False);
        shmctl(info.shmid, IPC_RMID, nullptr);
    }
    ~Grabber() {
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
        XShmDetach(dpy, &info);
        shmdt(info.shmaddr);
    }

    // The hash of the window's pixels, or nothing if it could not be grabbed.
    std::optional<size_t> grab(Window w, const XWindowAttributes& a) {
        return grab(w, a, 0, 0, a.width, a.height);
    }

    // The hash of a part of the window, `width` × `height` pixels from (`x`, `y`).
    std::optional<size_t> grab(Window w, const XWindowAttributes& a, int x, int y, int width,
                               int height) {
        if (!image || image->width != width || image->height != height || image->depth != a.depth) {
            if (image) {
                image->data = nullptr;
                XDestroyImage(image);
            }
            image = XShmCreateImage(dpy, a.visual, a.depth, ZPixmap, info.shmaddr, &info, width,
                                    height);
            if (!image) {
                return std::nullopt;
            }
        }
        const int before = xErrors;
        if (!XShmGetImage(dpy, w, image, x, y, AllPlanes) || xErrors != before) {
            return std::nullopt;
        }
        const std::string_view bytes(image->data, size_t(image->bytes_per_line) * image->height);
        return std::hash<std::string_view>{}(bytes) ^ (size_t(width) << 48) ^
               (size_t(height) << 32);
    }

private:
    XShmSegmentInfo info{};
    XImage* image = nullptr;
};

struct Sample {
    double t;
    size_t hash;
};

// The first sample whose pixels equal the last one's: the first complete frame.
double firstSettled(const std::vector<Sample>& samples) {
    const size_t settled = samples.back().hash;
    for (const Sample& s : samples) {
        if (s.hash == settled) {
            return s.t;
        }
    }
    return samples.back().t;
}

// Grabs a window about every `everyMs` for `forMs` from `fromMs` on; never returns none.
// `what` names the window if it cannot be grabbed at all.
std::vector<Sample> grabFor(Grabber& grabber, Window window, double fromMs, double forMs,
                            double everyMs, const std::string& what) {
    std::vector<Sample> samples;
    samples.reserve(8192);
    while (nowMs() - fromMs < forMs) {
        XWindowAttributes a{};
        if (viewable(window, &a)) {
            const double t = nowMs();
            if (auto hash = grabber.grab(window, a)) {
                samples.push_back({t, *hash});
            }
        }
        sleepMs(everyMs);
    }
    if (samples.empty()) {
        die(what + " could not be grabbed");
    }
    return samples;
}

long vmHwmKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

void closeWindow(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atomProtocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(atomDelete);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}

// A program's top-level window: the first one mapped that carries its pid and is more than a
// dot. The run ends if the program ends first, or shows none within 20 s of `since`.
Window ownWindow(Watcher& watcher, pid_t pid, double since) {
    for (;;) {
        watcher.pump(1);
        const auto seen = watcher.mappedWindow([&](Window w) {
            XWindowAttributes a{};
            return pidOf(w) == pid && XGetWindowAttributes(dpy, w, &a) && a.width > 100 &&
                   a.height > 100;
        });
        if (seen) {
            return seen->window;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            die("the program ended before showing a window");
        }
        if (nowMs() - since > 20000) {
            kill(pid, SIGKILL);
            die("no window within 20 s");
        }
    }
}

// Closes the window as its close box does and reaps the program (killed after 5 s); its wait
// status, and what it used into `usage`.
int closeAndReap(Window window, pid_t pid, rusage* usage) {
    closeWindow(window);
    int status = 0;
    const double closedAt = nowMs();
    pid_t ended = 0;
    while ((ended = wait4(pid, &status, WNOHANG, usage)) == 0 && nowMs() - closedAt < 5000) {
        sleepMs(1);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, usage);
    }
    return status;
}

// Starts the program named by argv[0], with the rest as its arguments.
pid_t spawn(char** argv) {
    pid_t pid = 0;
    if (int err = posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ)) {
        die(std::string("cannot start ") + argv[0] + ": " + std::strerror(err));
    }
    return pid;
}

int startup(int argc, char** argv) {
    double settleMs = 1500;
    bool askBeforeClose = false;
    int i = 0;
    while (i < argc) {
        if (i + 1 < argc && std::strcmp(argv[i], "--settle") == 0) {
            settleMs = std::atof(argv[i + 1]);
            i += 2;
        } else if (std::strcmp(argv[i], "--ask-before-close") == 0) {
            askBeforeClose = true;
            ++i;
        } else {
            break;
        }
    }
    if (i >= argc) {
        die("startup: no program given");
    }
    openDisplay();
    Grabber grabber;
    Watcher watcher;

    const double t0 = nowMs();
    const pid_t pid = spawn(argv + i);

    const Window window = ownWindow(watcher, pid, t0);
    double mappedAt = 0;
    // Mapped is not yet on screen: the window manager maps its frame after the window.
    while (!viewable(window)) {
        sleepMs(0.25);
    }
    mappedAt = nowMs();

    const std::vector<Sample> samples =
        grabFor(grabber, window, mappedAt, settleMs, 1, "the window");
    const double firstFrame = firstSettled(samples);
    const long hwm = vmHwmKb(pid);
    if (askBeforeClose) {
        // The caller looks the settled program over (its memory, the Windows way) and answers
        // with a line when it is done.
        std::printf("{\"settled\": true, \"pid\": %d}\n", static_cast<int>(pid));
        std::fflush(stdout);
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            die("startup: no answer before closing");
        }
    }

    rusage usage{};
    const int status = closeAndReap(window, pid, &usage);
    std::printf(
        "{\"mapped_ms\": %.3f, \"first_frame_ms\": %.3f, \"grabs\": %zu, "
        "\"settled_grabs\": %zu, \"vmhwm_kb\": %ld, \"maxrss_kb\": %ld, "
        "\"exit\": %d}\n",
        mappedAt - t0, firstFrame - t0, samples.size(),
        size_t(std::count_if(samples.begin(), samples.end(),
                             [&](const Sample& s) { return s.hash == samples.back().hash; })),
        hwm, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

Window inputFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus;
}

bool waitFor(double timeoutMs, const std::function<bool()>& probe) {
    const double start = nowMs();
    while (!probe()) {
        if (nowMs() - start > timeoutMs) {
            return false;
        }
        sleepMs(0.5);
    }
    return true;
}

// A real key press and release, as from the keyboard; returns the time it was sent.
double sendKey(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    const double t = nowMs();
    XFlush(dpy);
    return t;
}

void typeText(const std::string& text) {
    // Typed by xdotool, which knows the keyboard layout; this part is not timed.
    const std::string command = "xdotool type --delay 15 '" + text + "'";
    if (std::system(command.c_str()) != 0) {
        die("xdotool type failed");
    }
}

int verdict(int argc, char** argv) {
    int rounds = 25;
    std::string windowTitle = "Кумбры", boxTitle = "tamlo";
    std::string right = "монитор", wrong = "ы";
    int clickX = 504, clickY = 308; // the button of puzzle 5, in window coordinates
    for (int i = 0; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds") {
            rounds = std::atoi(argv[i + 1]);
        } else if (option == "--window") {
            windowTitle = argv[i + 1];
        } else if (option == "--box") {
            boxTitle = argv[i + 1];
        } else if (option == "--type-right") {
            right = argv[i + 1];
        } else if (option == "--type-wrong") {
            wrong = argv[i + 1];
        } else if (option == "--click") {
            std::sscanf(argv[i + 1], "%d,%d", &clickX, &clickY);
        } else {
            die("verdict: unknown option " + option);
        }
    }
    openDisplay();
    Grabber grabber;
    Watcher watcher;

    Window window = 0;
    if (!waitFor(20000, [&] {
            window = findWindow([&](Window w) { return nameOf(w) == windowTitle; });
            return window != 0;
        })) {
        die("no window titled " + windowTitle);
    }
    if (!waitFor(5000, [&] { return inputFocus() == window; })) {
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    }
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, root, clickX, clickY, &x, &y, &child);
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    sleepMs(300);

    const auto isBox = [&](Window w) { return nameOf(w) == boxTitle; };
    for (int round = 1; round <= rounds; ++round) {
        // Odd rounds answer right, even rounds wrong (the field keeps a right answer, so a
        // wrong one is the right one with a letter more, and the field is emptied after it).
        const bool praise = round % 2 == 1;
        typeText(praise ? right : wrong);
        sleepMs(150);
        if (inputFocus() != window) {
            std::fprintf(stderr, "kbench-x: round %d: the window does not have the focus\n", round);
        }

        // The toolkit may give the box a new native window each time it is shown: the box is
        // whichever window titled so is mapped after the key is sent.
        watcher.forget();
        Window box = 0;
        const double sent = sendKey(XK_Return);
        double clientMappedAt = -1;
        while (!box) {
            watcher.pump(0.25);
            if (const auto seen = watcher.mappedWindow(isBox)) {
                box = seen->window;
                clientMappedAt = seen->t;
            } else if (nowMs() - sent > 5000) {
                die("round " + std::to_string(round) + ": no message box within 5 s");
            }
        }
        while (!viewable(box)) {
            sleepMs(0.1);
        }
        const double mappedAt = nowMs();
        const std::vector<Sample> samples =
            grabFor(grabber, box, mappedAt, 400, 0.25, "the message box");
        const double drawnAt = firstSettled(samples);

        // The second Enter goes to the box once the window manager has given it the focus.
        if (!waitFor(3000, [&] { return inputFocus() == box; })) {
            std::fprintf(stderr, "kbench-x: round %d: the box did not take the focus\n", round);
        }
        sleepMs(50);
        const double closeSent = sendKey(XK_Return);
        std::optional<double> closedAt;
        while (!(closedAt = watcher.unmappedAt(box))) {
            watcher.pump(0.25);
            if (nowMs() - closeSent > 5000) {
                die("round " + std::to_string(round) + ": the box did not close");
            }
        }
        std::printf("{\"round\": %d, \"verdict\": \"%s\", \"client_mapped_ms\": %.3f, "
                    "\"mapped_ms\": %.3f, "
                    "\"drawn_ms\": %.3f, \"closed_ms\": %.3f, \"grabs\": %zu, \"window\": %lu}\n",
                    round, praise ? "praise" : "rebuke", clientMappedAt - sent, mappedAt - sent,
                    drawnAt - sent, *closedAt - closeSent, samples.size(), box);
        std::fflush(stdout);
        // Back in the field before the next answer is typed.
        if (!waitFor(3000, [&] { return inputFocus() == window; })) {
            std::fprintf(stderr, "kbench-x: round %d: the focus did not come back\n", round);
        }
        sleepMs(200);
    }
    return 0;
}

// The CPU time all of a process's threads have had, in nanoseconds (the scheduler's own count,
// far finer than the clock ticks of /proc/PID/stat).
double cpuNs(pid_t pid) {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        if (stat >> ns) {
            total += ns;
        }
    }
    return total;
}

// Starts a program, clicks into its line edit at `field` (window coordinates) and types keys
// into it, a letter and then Backspace in turn, each once the last has been drawn and the
// program has had 40 ms to settle: for each key the time from sending it to the field's pixels
// changing, and the CPU time the program spent on all of them.
int keys(int argc, char** argv) {
    int count = 60;
    int fx = 352, fy = 392, fw = 249, fh = 33; // Text1 of the form at 96 DPI
    int i = 0;
    while (i + 1 < argc && argv[i][0] == '-') {
        const std::string option = argv[i];
        if (option == "--keys") {
            count = std::atoi(argv[i + 1]);
        } else if (option == "--field") {
            std::sscanf(argv[i + 1], "%d,%d,%d,%d", &fx, &fy, &fw, &fh);
        } else {
            die("keys: unknown option " + option);
        }
        i += 2;
    }
    if (i >= argc) {
        die("keys: no program given");
    }
    openDisplay();
    Grabber grabber;
    Watcher watcher;
    const pid_t pid = spawn(argv + i);
    const Window window = ownWindow(watcher, pid, nowMs());
    while (!viewable(window)) {
        sleepMs(0.25);
    }
    sleepMs(1000); // settled, as a person would find it
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, window, root, fx + fw / 2, fy + fh / 2, &x, &y, &child);
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    sleepMs(500);

    const auto field = [&]() -> std::optional<size_t> {
        XWindowAttributes a{};
        if (!viewable(window, &a)) {
            return std::nullopt;
        }
        return grabber.grab(window, a, fx, fy, fw, fh);
    };
    // A letter of the desktop's layout (the Russian one, or any other with Latin letters).
    const KeySym letter = XKeysymToKeycode(dpy, XK_Cyrillic_a) ? XK_Cyrillic_a : XK_a;
    std::vector<double> latencies;
    const double cpuBefore = cpuNs(pid);
    for (int key = 0; key < count; ++key) {
        const std::optional<size_t> before = field();
        const double sent = sendKey(key % 2 == 0 ? letter : XK_BackSpace);
        double drawn = -1;
        while (nowMs() - sent < 2000) {
            const std::optional<size_t> now = field();
            if (now && now != before) {
                drawn = nowMs();
                break;
            }
            sleepMs(0.1);
        }
        if (drawn < 0) {
            std::fprintf(stderr, "kbench-x: key %d drew nothing within 2 s\n", key + 1);
        } else {
            latencies.push_back(drawn - sent);
        }
        sleepMs(40);
    }
    const double cpuAfter = cpuNs(pid);
    rusage usage{};
    closeAndReap(window, pid, &usage);
    if (latencies.empty()) {
        die("no key was drawn");
    }
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    std::printf("{\"keys\": %d, \"drawn\": %zu, \"median_ms\": %.3f, \"cpu_per_key_ms\": %.4f, "
                "\"latencies_ms\": [",
                count, latencies.size(), sorted[sorted.size() / 2],
                (cpuAfter - cpuBefore) / 1e6 / count);
    for (std::size_t k = 0; k < latencies.size(); ++k) {
        std::printf("%s%.3f", k ? ", " : "", latencies[k]);
    }
    std::printf("]}\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kbench-x startup [--settle MS] [--ask-before-close] PROGRAM [ARG...]\n"
                   "       kbench-x verdict [--rounds N] [...]\n"
                   "       kbench-x keys [--keys N] [--field X,Y,W,H] PROGRAM [ARG...]\n",
                   stderr);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "startup") {
        return startup(argc - 2, argv + 2);
    }
    if (mode == "verdict") {
        return verdict(argc - 2, argv + 2);
    }
    if (mode == "keys") {
        return keys(argc - 2, argv + 2);
    }
    die("unknown mode " + mode);
}
