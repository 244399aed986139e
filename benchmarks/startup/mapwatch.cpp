// Starts a program and reports how long it took until one of its top-level
// windows was mapped and viewable and until the program first drew into it,
// and the program's resident memory then and two seconds after the launch:
//   mapwatch <program> [arguments]
// Prints "<ms to map> <RSS then, KiB> <ms to first paint> <RSS at 2 s, KiB>"
// on stdout and leaves the program running, its output going to /dev/null
// and its pid to our stderr as "pid <n>"; exits 1 when no window appears
// and is painted within 20 s.
//
// The first paint is the first change to the window's pixels the X server
// sees (the damage extension, at its "not empty" level, on every window
// created): the frame the program puts there, whatever toolkit drew it.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char **environ;

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool result = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return result;
}

// Whether a window that the window manager may have reparented is viewable
// and belongs to the program: its _NET_WM_PID, or failing that any client
// window created since the start (the program is the only client starting).
bool ownWindow(xcb_connection_t *c, xcb_window_t w, xcb_atom_t pidAtom, pid_t pid)
{
    xcb_get_property_reply_t *p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    const bool result = p && xcb_get_property_value_length(p) == 4 &&
                        *static_cast<uint32_t *>(xcb_get_property_value(p)) == uint32_t(pid);
    free(p);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapwatch <program> [arguments]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwatch: no X display\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Every window created anywhere is seen: the window manager's frames as
    // children of the root, the program's own windows inside them.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
    const xcb_atom_t pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "mapwatch: the X server has no damage extension\n");
        return 2;
    }
    xcb_discard_reply(
        c,
        xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION).sequence);
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    xcb_flush(c);

    const double start = nowMs();
    // The program's output goes nowhere: a shell reading ours would otherwise
    // wait for the program to end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
        std::perror("mapwatch: spawn");
        return 2;
    }
    std::fprintf(stderr, "pid %d\n", int(pid));

    double mappedMs = -1;
    long mappedKiB = -1;
    double paintedMs = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (nowMs() - start < 20000 && (mappedMs < 0 || paintedMs < 0)) {
        xcb_generic_event_t *event;
        while ((event = xcb_poll_for_event(c))) {
            const uint8_t type = event->response_type & 0x7f;
            xcb_window_t created = XCB_NONE;
            xcb_window_t mapped = XCB_NONE;
            if (type == damageNotify) {
                // Drawn into: the first time in one of the program's windows
                // is its first frame.
                const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                if (paintedMs < 0 && ownWindow(c, notify->drawable, pidAtom, pid))
                    paintedMs = nowMs() - start;
                xcb_damage_destroy(c, notify->damage);
            } else if (type == XCB_CREATE_NOTIFY)
                created = reinterpret_cast<xcb_create_notify_event_t *>(event)->window;
            else if (type == XCB_REPARENT_NOTIFY)
                created = reinterpret_cast<xcb_reparent_notify_event_t *>(event)->window;
            else if (type == XCB_MAP_NOTIFY)
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            free(event);
            // Inside a frame, the client's own map shows only through
            // the frame's substructure: watch the frames too.
            if (created != XCB_NONE) {
                const uint32_t mask =
                    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, created, XCB_CW_EVENT_MASK, &mask);
                // Input-only windows refuse it with an error, which is passed over.
                xcb_damage_create(c, xcb_generate_id(c), created,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            }
            if (mapped != XCB_NONE) {
                // A frame being mapped makes its client viewable; check both.
                xcb_query_tree_reply_t *tree =
                    xcb_query_tree_reply(c, xcb_query_tree(c, mapped), nullptr);
                bool found = ownWindow(c, mapped, pidAtom, pid) && viewable(c, mapped);
                if (tree) {
                    const xcb_window_t *children = xcb_query_tree_children(tree);
                    for (int i = 0; !found && i < xcb_query_tree_children_length(tree); ++i)
                        found = ownWindow(c, children[i], pidAtom, pid) && viewable(c, children[i]);
                    free(tree);
                }
                if (found && mappedMs < 0) {
                    mappedMs = nowMs() - start;
                    mappedKiB = residentKiB(pid);
                }
            }
        }
        xcb_flush(c);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "mapwatch: the program ended before showing a window\n");
            return 1;
        }
        poll(&fd, 1, 5);
    }
    if (mappedMs < 0 || paintedMs < 0) {
        std::fprintf(stderr, "mapwatch: no window %s within 20 s\n",
                     mappedMs < 0 ? "shown" : "painted");
        kill(pid, SIGTERM);
        return 1;
    }
    xcb_disconnect(c);
    // What the program holds once its start is over: two seconds on.
    const double wait = 2000 - (nowMs() - start);
    if (wait > 0) {
        const timespec pause{time_t(wait / 1000), long(wait * 1e6) % 1000000000L};
        nanosleep(&pause, nullptr);
    }
    std::printf("%.1f %ld %.1f %ld\n", mappedMs, mappedKiB, paintedMs, residentKiB(pid));
    return 0;
}
