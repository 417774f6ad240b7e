"""What a screen reader hears, and a round played with the keyboard alone, on a real X server.

Usage: /usr/bin/python3 test_accessibility.py PATH/TO/kumbry
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from checks import require  # noqa: E402
from desktop import (Desktop, own_session, application, find, focused,  # noqa: E402
                     showing, text_of, wait_for, walk)

# The instruction as a screen reader says it: without the dots the window shows, which it would
# read out. The field is named by it.
INSTRUCTION = "Введи отгадку ребуса и нажми Enter"


def relation_targets(accessible, nick):
    names = []
    for relation in accessible.get_relation_set():
        if relation.get_relation_type().value_nick == nick:
            names += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    return names


def names(desktop, app, frame):
    """Every control is announced by a meaningful Russian name; pictures and numbered buttons
    say more in their descriptions."""
    expected = {("push button", str(n)) for n in range(1, 9)}
    expected |= {("push button", "Результат"), ("text", INSTRUCTION)}
    expected |= {("image", f"Ребус {n}") for n in range(1, 9)}
    seen = {(a.get_role_name(), a.get_name()) for a in walk(frame)}
    require(expected <= seen, f"not announced: {sorted(expected - seen)}")
    descriptions = set()
    for n in range(1, 9):
        picture = find(frame, "image", f"Ребус {n}")
        # The name says the number; a label saying it too would have it read twice.
        labels = relation_targets(picture, "labelled-by")
        require(labels == [], f"Ребус {n} is labelled by {labels} as well")
        descriptions.add(picture.get_description())
        require(len(picture.get_description()) > 20, f"Ребус {n} is described as "
              f"{picture.get_description()!r}")
        button = find(frame, "push button", str(n))
        require(button.get_description() == f"Выбрать ребус {n}",
              f"button {n} is described as {button.get_description()!r}")
    require(len(descriptions) == 8, "two pictures share a description")
    field = find(frame, "text")
    require(relation_targets(field, "labelled-by") == [INSTRUCTION], "the field has no label")


def expect_focus(frame, role, name):
    def probe():
        acc = focused(frame)
        return acc if acc is not None and (acc.get_role_name(), acc.get_name()) == (role, name) \
            else None
    return wait_for(f"focus on {role} {name!r}", probe)


def expect_box(desktop, app, prompt, close_key):
    """Waits for a box showing the prompt (a box answered just before may still be showing
    while the next one opens), lets it take the keyboard and closes it with a key."""
    def prompts(alert):
        return [text_of(a) for a in walk(alert) if a.get_role_name() == "label" and a.get_name()]

    def box():
        for alert in walk(app):
            if alert.get_role_name() == "alert" and showing(alert) and prompt in prompts(alert):
                return alert
        return None
    alert = wait_for(f"a box saying {prompt!r}", box)
    wait_for("the box to take the focus", lambda: focused(alert))
    desktop.key(close_key)
    wait_for("the box to close", lambda: not showing(alert) or prompt not in prompts(alert))


def keyboard_round(desktop, app, frame):
    """Tab to a numbered button, Space, type, Enter, close, Tab to the results."""
    expect_focus(frame, "image", "Ребус 1")
    desktop.key("Tab")
    expect_focus(frame, "text", INSTRUCTION)
    desktop.key(*["Tab"] * 5)
    expect_focus(frame, "push button", "5")
    desktop.key("space")
    field = expect_focus(frame, "text", INSTRUCTION)
    desktop.type("Монитор")
    wait_for("the typed word", lambda: text_of(field) == "Монитор")
    desktop.key("Return")
    expect_box(desktop, app, "Вы умны не по годам!", "Return")
    expect_focus(frame, "text", INSTRUCTION)
    desktop.key(*["Tab"] * 9)
    expect_focus(frame, "push button", "Результат")
    desktop.key("space")
    expect_box(desktop, app, "Правильных ответов:  1", "Escape")
    expect_box(desktop, app, "Неправильных ответов:  0", "Return")
    expect_focus(frame, "push button", "Результат")


# name, case run on the program's window
CASES = [
    ("names and labels", names),
    ("keyboard-only round", keyboard_round),
]


def main(tally):
    kumbry = os.path.abspath(sys.argv[1])
    with Desktop() as desktop:
        desktop.launch(kumbry)
        app = application("kumbry")
        frame = find(app, "frame", "Кумбры")
        for name, case in CASES:
            tally.guard(name, case, desktop, app, frame)
        desktop.failed = tally.failed > 0


if __name__ == "__main__":
    own_session()
    checks.run("accessibility", main)
