"""What a blind player hears: the real screen reader (Orca) on a real X server, its speech recorded
by a speech-dispatcher output module that appends each utterance to a file, driven with real
keys. One scenario, one table of steps: the start, a whole Tab round, the title command, a puzzle
chosen (its picture said with the field once), a right and a wrong answer, and the two results
boxes with nothing said between them.

Each step is checked against the program's own texts only (captions, names, descriptions,
prompts), never against the screen reader's words around them (role names, key echo, punctuation
words), which differ between its versions and languages: what a step must say has to come in
that order, and nothing else the program could say may come with it. So a number said twice, a
description read twice, or the window's caption between the two boxes fails the step.

Usage: /usr/bin/python3 test_screen_reader.py PATH/TO/kumbry
"""

import os
import re
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from checks import require  # noqa: E402
from desktop import Desktop, TestFailure, own_session, read_text, wait_for  # noqa: E402
from quiz_ui import PRAISE, REBUKE, Quiz, results_prompts  # noqa: E402

CAPTION = "Кумбры"
TITLE = "tamlo"
INSTRUCTION = "Введи отгадку ребуса и нажми Enter"


def words(text):
    return re.findall(r"\w+", text.lower())


class Speech:
    """Orca with speech-dispatcher, both configured in the test's own home directory; what is
    spoken arrives as lines of a file."""

    def __init__(self, desktop):
        self.desktop = desktop
        home = os.path.join(desktop.tmp, "home")
        config = os.path.join(home, ".config")
        modules = os.path.join(config, "speech-dispatcher", "modules")
        os.makedirs(modules)
        self.path = os.path.join(home, "spoken.txt")
        open(self.path, "w").close()
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AddModule "recorder" "sd_generic" "recorder.conf"\n'
                    'DefaultModule recorder\n'
                    'DefaultLanguage "ru"\n'
                    # No sound card: the module writes, nothing plays.
                    'AudioOutputMethod "alsa"\n'
                    'AudioALSADevice "null"\n')
        with open(os.path.join(modules, "recorder.conf"), "w") as f:
            f.write(f'GenericExecuteSynth "echo \\\'$DATA\\\' >> {self.path}"\n'
                    'GenericLanguage "ru" "ru" "utf-8"\n'
                    'AddVoice "ru" "MALE1" "ru"\n')
        # Orca in Russian where the locale exists, as a Russian player has it.
        russian = "ru_RU.utf8" in subprocess.run(["locale", "-a"], capture_output=True,
                                                 text=True).stdout
        self.env = dict(desktop.env, HOME=home, XDG_CONFIG_HOME=config,
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        GSETTINGS_BACKEND="memory",
                        LANG="ru_RU.UTF-8" if russian else "C.UTF-8")
        self.env.pop("LC_ALL", None)
        desktop.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env)
        # Orca will not start beside another Orca of the same user anywhere on the machine, and
        # `--replace` kills every other one: as root, where other runs of this test may be
        # going on, Orca runs where it sees no process but its own (a process-id namespace).
        own = ["unshare", "--pid", "--fork", "--mount-proc"] if os.geteuid() == 0 else []
        self.orca = desktop.start([*own, "orca"], env=self.env)
        # Orca says that it is on once it is ready; a program started before that stays
        # unknown to it.
        wait_for("the screen reader to start speaking", lambda: self.lines(), timeout=60)
        self.mark = len(self.lines())

    def lines(self):
        with open(self.path, errors="replace") as f:
            return [line.strip() for line in f if line.strip()]

    def since_mark(self):
        return self.lines()[self.mark:]

    def take(self, expected, quiet=0.7, timeout=10.0):
        """Waits until every expected text has been said since the last take, then until
        nothing more is said for `quiet` seconds; returns the utterances."""
        def said_all():
            return match(self.since_mark(), expected)[0]
        try:
            wait_for(f"speech of {expected}", said_all, timeout, interval=0.05)
        except TestFailure:
            pass  # the step reports what was said instead
        count, still = -1, time.monotonic()
        while time.monotonic() - still < quiet:
            now = len(self.lines())
            if now != count:
                count, still = now, time.monotonic()
            time.sleep(0.05)
        said = self.since_mark()
        self.mark += len(said)
        return said

    def stop(self):
        # speech-dispatcher was started by Orca's first utterance and outlives it for a while.
        runtime = self.env.get("XDG_RUNTIME_DIR", "")
        pid_file = os.path.join(runtime, "speech-dispatcher", "pid", "speech-dispatcher.pid")
        try:
            with open(pid_file) as f:
                os.kill(int(f.read().strip()), signal.SIGTERM)
        except (OSError, ValueError):
            pass


def match(said, expected):
    """Whether the expected texts were said in that order (each a run of words, with any of the
    screen reader's own words allowed in between); and the words left over."""
    heard = words(" ".join(said))
    at = 0
    used = set()
    for text in expected:
        for word in words(text):
            while at < len(heard) and heard[at] != word:
                at += 1
            if at == len(heard):
                return False, heard
            used.add(at)
            at += 1
    return True, [w for i, w in enumerate(heard) if i not in used]


def steps(pictures, buttons, results):
    """The scenario: (what is done, the key pressed or the text typed and the key after it, the
    program's texts it must say)."""
    def picture(n):
        return [f"Ребус {n}", pictures[n]]

    def button(n):
        return [str(n), buttons[n]]

    right, wrong = results_prompts(1, 1)
    table = [("start", None, [CAPTION, *picture(1)]),
             ("Tab to the answer field", "Tab", [INSTRUCTION])]
    table += [(f"Tab to button {n}", "Tab", button(n)) for n in range(1, 9)]
    table += [("Tab to the results button", "Tab", ["Результат", results])]
    table += [(f"Tab to picture {n}", "Tab", picture(n)) for n in range(2, 9)]
    table += [("Tab round to picture 1 again", "Tab", picture(1)),
              ("the title command", "Insert+KP_Enter", [CAPTION]),
              ("Tab to the answer field", "Tab", [INSTRUCTION])]
    table += [(f"Tab to button {n}", "Tab", button(n)) for n in range(1, 6)]
    # The chosen picture's words come with the field as the button gives it the focus, and on
    # "where am I" until the field is left; every return to it after that says the number only.
    table += [("Space on button 5: the field, puzzle 5 chosen, its picture said",
               "space", [INSTRUCTION, "Выбран ребус 5", pictures[5]]),
              ("where am I before answering: the picture again", "KP_Enter",
               [INSTRUCTION, "Выбран ребус 5", pictures[5]]),
              ("a right answer typed, Enter", ("монитор", "Return"), [TITLE, PRAISE]),
              # The field keeps a right answer: it is read back whole, to its last letter.
              ("Enter closes the box: back in the field, the answer read back", "Return",
               [CAPTION, INSTRUCTION, "монитор", "Выбран ребус 5"]),
              ("where am I: the field's line, whole", "KP_Enter",
               [INSTRUCTION, "монитор", "Выбран ребус 5"]),
              ("Home: the caret to the answer's start", "Home", []),
              ("say all from there: the whole answer", "KP_Add", ["монитор"]),
              ("a wrong answer typed, Enter", ("ы", "Return"), [TITLE, REBUKE]),
              ("Enter closes the box: back in the field", "Return",
               [CAPTION, INSTRUCTION, "Выбран ребус 5"])]
    table += [(f"Tab to button {n}", "Tab", button(n)) for n in range(1, 9)]
    table += [("Tab to the results button", "Tab", ["Результат", results]),
              ("Space: the first results box", "space", [TITLE, right]),
              ("Enter: the second box, nothing said in between", "Return", [TITLE, wrong]),
              ("Enter: back on the results button", "Return", [CAPTION, "Результат", results])]
    return table


def listen(tally, desktop, speech, program):
    """The scenario, step by step, with what the screen reader says at each."""
    quiz = None
    try:
        quiz = Quiz(desktop, program)
        pictures = {n: quiz.pictures[n].get_description() for n in range(1, 9)}
        buttons = {n: quiz.buttons[n].get_description() for n in range(1, 9)}
        results = quiz.results.get_description()
        for n in range(1, 9):
            require(len(pictures[n]) >= 20 and buttons[n],
                    f"puzzle {n}: picture described as {pictures[n]!r}, button as {buttons[n]!r}")
        require(results, "the results button has no description")
        # Every word of the program's that a screen reader could say: none may come with a
        # step unless the step expects it. (Single letters are left out: typing echoes them.)
        texts = [CAPTION, TITLE, INSTRUCTION, "Результат", "Выбран ребус", PRAISE, REBUKE,
                 *results_prompts(1, 1), *pictures.values(), *buttons.values(), results, "монитор"]
        program_words = {w for t in texts for w in words(t) if len(w) > 1 or w.isdigit()}
        program_words |= {str(n) for n in range(1, 9)}

        for what, keys, expected in steps(pictures, buttons, results):
            if isinstance(keys, tuple):
                text, keys = keys
                desktop.type(text)
            if keys:
                desktop.key(keys)
            said = speech.take(expected)
            print(f"{what}: {' | '.join(said)}", flush=True)
            ok, left = match(said, expected)
            extra = [w for w in left if w in program_words]
            tally.report(what, [f"expected {expected}"] if not ok else
                         [f"said more of the program's texts: {extra}"] if extra else [])
    finally:
        if quiz:
            quiz.close()


def main(tally):
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/kumbry")
    program = os.path.abspath(sys.argv[1])
    with Desktop() as desktop:
        speech = Speech(desktop)
        try:
            tally.guard("the screen reader's scenario", listen, tally, desktop, speech, program)
        finally:
            speech.stop()
        if tally.failed:
            desktop.failed = True
            print(f"--- Orca's output:\n{read_text(speech.orca.log_path)}", file=sys.stderr)


if __name__ == "__main__":
    own_session()
    checks.run("screen reader", main)
