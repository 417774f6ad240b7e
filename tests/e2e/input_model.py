"""What the quiz window does with each piece of input, as far as a test can know it in advance:
which control holds the keyboard, which puzzle is selected, what the entry field holds (while that
is known), and which input opens a message box. Also the random input itself, drawn from a seeded
generator and written as xdotool script lines.

The model stops a batch of input at the first event that opens a box, so a test can send a whole
batch at once and still take up every box before anything else reaches the window.

The Windows random scenario has a model of its own, tests/win32/driver/WindowModel.h: it runs
inside Wine as a Windows program while this one runs as Debian's Python beside the X server, so
they share no code. They state the same rules in the same order and in the same words, each rule
the docstring or comment of the function that holds it; where the two windows differ (the Windows
dialog keys, a Qt line edit) the rule says so in both. A rule changed in one belongs changed in
the other.
"""

from quiz_ui import ANSWERS

TAB_ORDER = (["Picture1", "Text1"] + [f"Command{n}" for n in range(1, 10)]
             + [f"Picture{n}" for n in range(2, 9)])

CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
LATIN = "abcdefghijklmnopqrstuvwxyz"
LETTERS = CYRILLIC + CYRILLIC.upper() + LATIN + LATIN.upper() + "0123456789"

ENTER_KEYS = ("Return", "KP_Enter", "ctrl+m")
# Opens a verdict box, opens the results boxes.
VERDICT, RESULTS = "verdict", "results"


class Field:
    """The answer field's text, caret and selection. The text is unknown (None) once it cannot be
    known: typing where a mouse click left the caret."""

    def __init__(self):
        self.set_text("")

    def set_text(self, text):
        """Text the program sets (emptied by a new puzzle or a rebuke): the caret at its end,
        nothing selected."""
        self.text = text
        self.caret = len(text)
        self.selection = None  # (start, end)
        self.caret_known = True

    def select_all(self):
        """Ctrl+A, or the keyboard arriving by Tab: all of it selected, the caret at its end."""
        if self.text is not None:
            self.selection = (0, len(self.text)) if self.text else None
            self.caret = len(self.text)
            self.caret_known = True

    def caret_lost(self):
        """A click places the caret under the pointer, and may select a word."""
        if self.text:
            self.caret_known = False
            self.selection = None

    def insert(self, chars):
        """Typed or pasted text replaces the selection, or goes in at the caret."""
        if not self._editable():
            return
        if self.selection:
            start, end = self.selection
            self.text = self.text[:start] + self.text[end:]
            self.caret, self.selection = start, None
        self.text = self.text[:self.caret] + chars + self.text[self.caret:]
        self.caret += len(chars)

    def backspace(self):
        """Backspace takes the selection, or the character before the caret."""
        if not self._editable():
            return
        if self.selection:
            self.insert("")
        elif self.caret > 0:
            self.text = self.text[:self.caret - 1] + self.text[self.caret:]
            self.caret -= 1

    # (Delete and the arrow keys are not sent on Linux: the Windows model has their rules.)

    def _editable(self):
        """Once the caret is not known, the next edit makes the text unknown too."""
        if not self.caret_known:
            self.text = None
        return self.text is not None


class WindowModel:
    def __init__(self, rects):
        """The controls' places on the screen: control name -> (x, y, width, height)."""
        self.rects = rects
        self.focus = "Picture1"
        self.puzzle = None  # none selected yet
        self.field = Field()
        self.clipboard = ""

    def control_at(self, x, y):
        """The control under a point of the screen, or None. (On Windows, where a picture box
        covers a label, the box takes the click; this form's labels cover no control.)"""
        for name, (left, top, width, height) in self.rects.items():
            if left <= x < left + width and top <= y < top + height:
                return name
        return None

    def near_an_edge(self, x, y, margin=3):
        """Points this close to a control's edge could land on either side of it."""
        for left, top, width, height in self.rects.values():
            inside_x = left - margin <= x < left + width + margin
            inside_y = top - margin <= y < top + height + margin
            on_x = abs(x - left) < margin or abs(x - (left + width)) < margin
            on_y = abs(y - top) < margin or abs(y - (top + height)) < margin
            if (on_x and inside_y) or (on_y and inside_x):
                return True
        return False

    def in_field(self):
        return self.focus == "Text1"

    def on_button(self):
        return self.focus.startswith("Command")

    def move_focus(self, to, by_tab=False):
        """The keyboard moves to a control. Reaching the field by Tab selects its whole text. On
        Linux the selection also goes when the keyboard leaves the field (a Qt line edit's way);
        a Windows edit control keeps it."""
        if self.focus == "Text1" and to != "Text1":
            self.field.selection = None
        if to == "Text1" and self.focus != "Text1" and by_tab and not self.field.selection:
            self.field.select_all()
        self.focus = to

    def press_button(self, name):
        """A numbered button pressed (by mouse, Space, or on Windows Enter): its puzzle selected,
        the keyboard in the emptied field. The results button opens the results."""
        n = int(name[len("Command"):])
        if n == 9:
            return RESULTS
        self.puzzle = n
        self.move_focus("Text1")
        self.field.set_text("")
        return None

    # Each of these is one piece of input; it returns VERDICT or RESULTS when it opens a box,
    # else None.

    def click(self, x, y):
        """A click: on the form or a label nothing takes the keyboard; in the field it moves the
        caret; a button takes the keyboard and is pressed."""
        target = self.control_at(x, y)
        if target is None or target.startswith("Label"):
            return None
        self.move_focus(target)
        if target == "Text1":
            self.field.caret_lost()
            return None
        if target.startswith("Command"):
            return self.press_button(target)
        return None

    def enter(self):
        """Enter, keypad Enter or Ctrl+M: in the field it answers. (On Windows Enter on a focused
        button presses it, as in a dialog; on Linux it does not.)"""
        return VERDICT if self.in_field() else None

    def tab(self, step):
        """Tab and Shift+Tab: the next or previous stop of the form's tab order, round and
        round."""
        at = TAB_ORDER.index(self.focus)
        self.move_focus(TAB_ORDER[(at + step) % len(TAB_ORDER)], by_tab=True)

    def space(self):
        """Space: a space in the field; on a button it presses it."""
        if self.in_field():
            self.field.insert(" ")
        elif self.on_button():
            return self.press_button(self.focus)
        return None

    def type(self, text):
        """Letters typed, or whole answers: into the field if it has the keyboard, else
        nowhere."""
        if self.in_field():
            self.field.insert(text)
        return None

    def key(self, key):
        """A key as xdotool names it; Escape does nothing the model need know. Backspace,
        Ctrl+A, Ctrl+V: edits of the field, if it has the keyboard."""
        if key in ENTER_KEYS:
            return self.enter()
        if key in ("Tab", "shift+Tab"):
            self.tab(1 if key == "Tab" else -1)
        elif key == "space":
            return self.space()
        elif self.in_field() and key == "BackSpace":
            self.field.backspace()
        elif self.in_field() and key == "ctrl+a":
            self.field.select_all()
        elif self.in_field() and key == "ctrl+v":
            self.field.insert(self.clipboard)
        return None

    def verdict_is_praise(self, text):
        """With no puzzle selected every answer is wrong, the empty one included."""
        return self.puzzle is not None and text.upper() == ANSWERS[self.puzzle]

    def after_box(self, rebuked):
        """The verdict box closed: the keyboard is back in the field, emptied after a rebuke."""
        self.focus = "Text1"
        if rebuked:
            self.field.set_text("")


# Weights of the kinds of input in a batch.
KINDS = [
    ("click anywhere", 18), ("click a control", 14), ("click Результат", 1),
    ("type letters", 16), ("type an answer", 6),
    ("Return", 7), ("KP_Enter", 3), ("ctrl+m", 2), ("Tab", 6), ("shift+Tab", 4),
    ("Escape", 3), ("BackSpace", 5), ("ctrl+a", 4), ("ctrl+v", 4), ("space", 3),
]
# Seconds between a key and a click right after it: from a person's fastest pace, well inside the
# tenth of a second for which the toolkit holds each key back while the accessibility bus is on,
# to an unhurried one.
KEY_TO_CLICK = (0.03, 0.2)
# Seconds between two presses of one key, a person's fastest. The X toolkit takes a release that
# a press of the same key follows within 10 ms for that key held down (auto-repeat), and a held
# space presses a button once: «space space» sent at once would press it once, not twice.
SAME_KEY_AGAIN = 0.03
# How often the Enter that opens a verdict box is followed at once by a click on the window: the
# click belongs to the window the box then blocks, and does nothing.
CLICK_AFTER_ENTER = 0.3
# xdotool commands of up to six letters: a word typed must not be one of them.
XDOTOOL_WORDS = {"click", "key", "keyup", "type", "exec", "sleep", "search", "behave"}


def mixed_case(rng, word):
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in word)


class InputGenerator:
    def __init__(self, rng, model, window):
        """window: (x, y, width, height) of the window's client area on the screen."""
        self.rng = rng
        self.model = model
        self.window = window
        self.after_key = False
        # The key the batch's last line pressed, or None after a click or typing.
        self.last_key = None
        # Where the message box shows, with its frame, once it has been seen: (left, top, right,
        # bottom). A click there could answer the box instead of reaching the window behind it.
        self.box_area = None

    def point_in_window(self, avoid=None):
        x0, y0, w, h = self.window
        while True:
            x, y = x0 + self.rng.randrange(w), y0 + self.rng.randrange(h)
            if self.model.near_an_edge(x, y):
                continue
            if avoid and avoid[0] <= x < avoid[2] and avoid[1] <= y < avoid[3]:
                continue
            return x, y

    def point_in(self, name):
        x, y, w, h = self.model.rects[name]
        return x + 4 + self.rng.randrange(max(1, w - 8)), y + 4 + self.rng.randrange(max(1, h - 8))

    def letters(self):
        while True:
            word = "".join(self.rng.choice(LETTERS) for _ in range(self.rng.randint(1, 6)))
            if word.lower() not in XDOTOOL_WORDS:
                return word

    def event(self):
        """One piece of input: (xdotool line, number of X input events, box it opens)."""
        kind = self.rng.choices([k for k, _ in KINDS], [w for _, w in KINDS])[0]
        model = self.model
        if kind.startswith("click"):
            if kind == "click anywhere":
                x, y = self.point_in_window()
            elif kind == "click Результат":
                x, y = self.point_in("Command9")
            else:
                names = [n for n in model.rects if n != "Command9"]
                x, y = self.point_in(self.rng.choice(names))
            return f"mousemove {x} {y} click 1", 1, model.click(x, y)
        if kind == "type letters":
            word = self.letters()
            return f"type --delay 0 {word}", len(word), model.type(word)
        if kind == "type an answer":
            puzzle = model.puzzle if model.puzzle and self.rng.random() < 0.8 else \
                self.rng.randint(1, 8)
            word = mixed_case(self.rng, ANSWERS[puzzle])
            return f"type --delay 0 {word}", len(word), model.type(word)
        return f"key --delay 0 {kind}", 1, model.key(kind)

    def pause(self):
        return f"sleep {self.rng.uniform(*KEY_TO_CLICK):.3f}"

    def click_after_enter(self, lines):
        """Now and then a click right after the Enter that opened a box; returns the events sent."""
        if self.box_area is None or self.rng.random() >= CLICK_AFTER_ENTER:
            return 0
        left, top, right, bottom = self.box_area
        clear = [name for name, (x, y, w, h) in self.model.rects.items()
                 if x + w <= left or x >= right or y + h <= top or y >= bottom]
        if clear and self.rng.random() < 0.5:
            x, y = self.point_in(self.rng.choice(clear))
        else:
            x, y = self.point_in_window(self.box_area)
        lines += [self.pause(), f"mousemove {x} {y} click 1"]
        return 1

    def batch(self, most):
        """Up to `most` pieces of input, ending early at one that opens a box.
        Returns (xdotool lines, X input events, box opened or None)."""
        lines, events = [], 0
        self.last_key = None  # the test has waited for the window since the last batch
        # Now and then an answer typed whole over whatever the field holds, and sent.
        if self.model.focus == "Text1" and self.model.puzzle and self.rng.random() < 0.15:
            word = mixed_case(self.rng, ANSWERS[self.model.puzzle])
            self.model.key("ctrl+a")
            self.model.type(word)
            self.after_key = True
            lines = ["key --delay 0 ctrl+a", f"type --delay 0 {word}", "key --delay 0 Return"]
            events = len(word) + 2 + self.click_after_enter(lines)
            return lines, events, self.model.key("Return")
        for _ in range(most):
            line, count, opened = self.event()
            clicking = line.startswith("mousemove")
            if clicking and self.after_key:
                lines.append(self.pause())
            key = line.split()[-1] if line.startswith("key ") else None
            if key is not None and key == self.last_key:
                lines.append(f"sleep {SAME_KEY_AGAIN}")
            self.last_key = key
            self.after_key = not clicking
            lines.append(line)
            events += count
            if opened:
                if opened == VERDICT:
                    events += self.click_after_enter(lines)
                return lines, events, opened
        return lines, events, None
