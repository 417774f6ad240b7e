"""Driving the quiz window from end-to-end tests: the program under test on a Desktop, its controls
found through AT-SPI, real input sent as xdotool scripts, the clipboard, and every message box the
window shows, recorded from the accessibility events so that none can slip by unseen.
"""

import os
import subprocess
import sys
import time

from gi.repository import GLib

from checks import Tally  # noqa: F401  (the scripts' one way of counting; take it from here too)

from desktop import (Atspi, TestFailure, extents, find, focused, read_text, showing, text_of,
                     wait_for)

PRAISE = "Вы умны не по годам!"
REBUKE = "Смени мозги!"
ANSWERS = {1: "КЛАВИАТУРА", 2: "ДИСПЛЕЙ", 3: "КЛАВИША", 4: "АЛГОРИТМ", 5: "МОНИТОР",
           6: "ПРОЦЕССОР", 7: "ПРИНТЕР", 8: "МАССИВ"}


def results_prompts(right, wrong):
    return (f"Правильных ответов:  {right}", f"Неправильных ответов:  {wrong}")


def pump():
    """Delivers the accessibility events that have arrived."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_until(what, probe, timeout=10.0, interval=0.01):
    """Polls probe() until it returns something true, delivering events meanwhile."""
    return wait_for(what, probe, timeout, interval, between=pump)


def quiet(seconds):
    """Delivers events for this long: for making sure that something does not happen."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        time.sleep(0.01)


def use_keyboard(desktop):
    """Russian first, as on a Russian keyboard, with Latin letters on a second group: xdotool then
    finds every letter on a key of its own and need not rebind keys while it types, which races
    with the program reading the key map."""
    desktop.run("setxkbmap", "-layout", "ru,us")


def xdotool(desktop, lines):
    """Runs an xdotool script, one command chain a line, in a single xdotool process."""
    script = "".join(line + "\n" for line in lines)
    try:
        done = subprocess.run(["xdotool", "-"], input=script, text=True, env=desktop.env,
                              capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"xdotool did not finish: {lines}")
    if done.returncode != 0:
        raise TestFailure(f"xdotool failed ({done.returncode}): {done.stderr.strip()}")


def click_line(x, y):
    # No --sync: when the pointer is already there it would wait for a move that never comes.
    # The server handles the move before the button, so the click lands at (x, y) all the same.
    return f"mousemove {x} {y} click 1"


def set_clipboard(desktop, data):
    """Makes a fresh xclip own the clipboard with these bytes, and returns once it answers."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                             env=desktop.env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop.procs.append(owner)
    owner.stdin.write(data)
    owner.stdin.close()

    def served():
        try:
            out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=desktop.env,
                                 capture_output=True, timeout=10)
        except subprocess.TimeoutExpired:
            return False
        return out.returncode == 0 and out.stdout == data
    wait_until("xclip to own the clipboard", served, interval=0.02)


class Quiz:
    """The program on a desktop, its controls, and a record of every message box it shows. The
    program runs in the environment given (`env`), by default the desktop's own."""

    def __init__(self, desktop, program, env=None):
        self.desktop = desktop
        self.env = desktop.env if env is None else env
        self.proc = desktop.start([program], env=self.env)

        def this_app():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                try:
                    if app is not None and app.get_process_id() == self.proc.pid:
                        return app
                except GLib.GError:
                    continue
            return None
        try:
            self.app = wait_until("the program on the accessibility bus",
                                  lambda: this_app() or not self.alive(), 30)
        except TestFailure:
            raise TestFailure(f"the program is not on the accessibility bus: {self.stderr()}")
        if not self.alive():
            raise TestFailure(f"the program ended at start ({self.proc.returncode}): "
                              f"{self.stderr()}")
        self.frame = find(self.app, "frame", "Кумбры")
        self.field = find(self.frame, "text")
        self.buttons = {n: find(self.frame, "push button", str(n)) for n in range(1, 9)}
        self.results = find(self.frame, "push button", "Результат")
        self.pictures = {n: find(self.frame, "image", f"Ребус {n}") for n in range(1, 9)}
        self.alert = None
        self.shown = []       # prompt of each showing of the message box, in order
        self.handled = 0      # how many of them the test has taken up
        self.listener = Atspi.EventListener.new(self._on_showing)
        self.listener.register("object:state-changed:showing")
        wait_until("the window to take the focus", lambda: focused(self.frame))

    def close(self):
        self.listener.deregister("object:state-changed:showing")
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)

    def stderr(self):
        return read_text(self.proc.log_path)

    def alive(self):
        return self.proc.poll() is None

    def _on_showing(self, event):
        try:
            source = event.source
            if event.detail1 != 1 or source.get_role_name() != "alert":
                return
            self.alert = source
            self.shown.append(prompt_of(source))
        except GLib.GError:
            self.shown.append(None)

    # Message boxes.

    def box_open(self):
        return self.alert is not None and showing(self.alert)

    def next_box(self, timeout=10.0):
        """Waits for the next showing of the message box; returns its prompt, read while open."""
        wait_until("a message box", lambda: len(self.shown) > self.handled and self.box_open(),
                   timeout)
        self.handled += 1
        return prompt_of(self.alert)

    def box_has_focus(self):
        states = self.alert.get_state_set()
        return states.contains(Atspi.StateType.ACTIVE) and focused(self.alert) is not None

    def box_on_screen(self):
        """Whether the X server shows the box: the toolkit tells it is showing before the window
        manager has mapped it, and a click before that lands on the window behind."""
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^tamlo$"],
                              env=self.env, capture_output=True).returncode == 0

    def close_box(self, how="Return"):
        """Closes the open box with a key (once the box holds the keyboard) or by clicking OK
        (once the box is on the screen, where its button is read)."""
        if how == "click":
            wait_until("the message box on the X screen", self.box_on_screen)
            ok = find(self.alert, "push button", "OK")
            x, y, w, h = extents(ok)
            xdotool(self.desktop, [click_line(x + w // 2, y + h // 2)])
        else:
            wait_until("the message box to take the keyboard", self.box_has_focus)
            xdotool(self.desktop, [f"key {how}"])

    def wait_box_gone(self, timeout=10.0):
        wait_until("the message box to close", lambda: not self.box_open(), timeout)

    def close_leftover_boxes(self, tally):
        """After a failed case: closes what is still open (a verdict, or both results), so the
        counts can still be read."""
        for _ in range(4):
            if not self.box_open():
                break
            self.handled = len(self.shown)
            tally.guard("closing a leftover box", self.close_box)
            tally.guard("closing a leftover box", self.wait_box_gone)

    def read_results(self, close_with="Return"):
        """Clicks Результат and returns the two prompts shown."""
        self.click(self.results)
        prompts = [self.next_box()]
        self.close_box(close_with)
        prompts.append(self.next_box())
        self.close_box(close_with)
        self.wait_box_gone()
        return tuple(prompts)

    # Input and the window's state.

    def click(self, accessible):
        x, y, w, h = extents(accessible)
        xdotool(self.desktop, [click_line(x + w // 2, y + h // 2)])

    def field_text(self):
        return text_of(self.field)

    def field_length(self):
        return self.field.get_text_iface().get_character_count()

    def field_focused(self):
        return self.field.get_state_set().contains(Atspi.StateType.FOCUSED)

    def answers_within(self, seconds, button=1):
        """The window still answers: clicking a numbered button focuses and empties the field
        within the time given. Returns the time taken."""
        start = time.monotonic()
        self.click(self.buttons[button])
        wait_until(f"the window to answer a click within {seconds:g} s",
                   lambda: self.field_focused() and self.field_length() == 0, seconds)
        return time.monotonic() - start


def prompt_of(alert):
    for i in range(alert.get_child_count()):
        child = alert.get_child_at_index(i)
        if child is not None and child.get_role_name() == "label":
            return text_of(child)
    return None


def program_path():
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/kumbry")
    return os.path.abspath(sys.argv[1])
