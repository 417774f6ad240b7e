"""Thousands of random real input events sent to the running program: clicks anywhere in the window
(also while a message box is open, when they must do nothing), Cyrillic and Latin typing, Enter
keys, Tab and shift+Tab, Escape, BackSpace, Ctrl+A and Ctrl+V pastes.

Input goes in batches, each one xdotool run, each ending at the first event that opens a box. The
test then takes up that box: checks its verdict against the field's text and the puzzle selected,
clicks the window behind it, and closes it; then it waits until the window shows the focus (and,
while it is known, the text) the model of the window predicts. Every showing of the box is also
recorded from the accessibility events, so a box the model did not foresee cannot go unnoticed.
At the end the results must count exactly the praising and rebuking boxes the test saw.

Usage: /usr/bin/python3 test_random_input.py PATH/TO/kumbry [--seed N]
       [--events N]
"""

import argparse
import os
import random
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from checks import require  # noqa: E402
from desktop import Atspi, Desktop, extents, focused, own_session, TestFailure  # noqa: E402
from input_model import RESULTS, VERDICT, InputGenerator, WindowModel, mixed_case  # noqa: E402
from quiz_ui import (ANSWERS, PRAISE, REBUKE, Quiz, click_line, prompt_of,  # noqa: E402
                     results_prompts, set_clipboard, use_keyboard, wait_until, xdotool)

CLOSE_WITH = ["Return", "KP_Enter", "Escape", "space", "click"]


class RandomRound:
    def __init__(self, desktop, quiz, rng):
        self.desktop, self.quiz, self.rng = desktop, quiz, rng
        self.controls = {"Text1": quiz.field, "Command9": quiz.results}
        for n in range(1, 9):
            self.controls[f"Command{n}"] = quiz.buttons[n]
            self.controls[f"Picture{n}"] = quiz.pictures[n]
        self.model = WindowModel({name: extents(acc) for name, acc in self.controls.items()})
        self.generator = InputGenerator(rng, self.model, extents(quiz.frame))
        self.praised = self.rebuked = 0
        self.events = 0
        self.batches = 0

    def new_clipboard(self):
        rng = self.rng
        if rng.random() < 0.5:
            text = mixed_case(rng, ANSWERS[rng.randint(1, 8)])
        else:
            text = self.generator.letters()
        set_clipboard(self.desktop, text.encode())
        self.model.clipboard = text

    def play(self, events):
        while self.events < events:
            if self.batches % 40 == 0:
                self.new_clipboard()
            self.batches += 1
            lines, count, opened = self.generator.batch(self.rng.randint(1, 12))
            self.last_batch = lines
            xdotool(self.desktop, lines)
            self.events += count
            if opened == VERDICT:
                self.take_verdict()
            elif opened == RESULTS:
                self.take_results()
            self.settle()

    def take_verdict(self):
        quiz, model = self.quiz, self.model
        prompt = quiz.next_box()
        if self.generator.box_area is None:
            x, y, w, h = extents(quiz.alert)
            margin = 40  # the box's frame and title bar
            self.generator.box_area = (x - margin, y - margin, x + w + margin, y + h + margin)
        text = quiz.field_text()  # the box is modal: the field stays as it was answered
        if model.field.text is not None:
            require(text == model.field.text,
                  f"the field holds {text!r} at the verdict, typed was {model.field.text!r}")
        model.field.text = text
        expected = PRAISE if model.verdict_is_praise(text) else REBUKE
        require(prompt == expected, f"verdict {prompt!r} for {text!r} on puzzle {model.puzzle}, "
                                  f"expected {expected!r}")
        if prompt == PRAISE:
            self.praised += 1
        else:
            self.rebuked += 1
        self.click_behind(prompt)
        self.close()
        model.after_box(prompt == REBUKE)

    def take_results(self):
        first, second = results_prompts(self.praised, self.rebuked)
        for expected in (first, second):
            prompt = self.quiz.next_box()
            require(prompt == expected, f"results box {prompt!r}, expected {expected!r}")
            self.click_behind(prompt)
            self.close(another_follows=expected == first)

    def click_behind(self, prompt):
        """Clicks on the window around the open box: they must change nothing."""
        quiz = self.quiz
        x, y, w, h = extents(quiz.alert)
        margin = 40  # the box's frame and title bar
        avoid = (x - margin, y - margin, x + w + margin, y + h + margin)
        clicks = [click_line(*self.generator.point_in_window(avoid))
                  for _ in range(self.rng.randint(0, 3))]
        if clicks:
            xdotool(self.desktop, clicks)
            self.events += len(clicks)
            require(quiz.box_open() and prompt_of(quiz.alert) == prompt,
                  "clicks on the window behind the box changed the box")

    def close(self, another_follows=False):
        how = self.rng.choice(CLOSE_WITH)
        self.quiz.close_box(how)
        self.events += 1
        if another_follows:
            # The same box shows again at once with the next prompt: wait for that showing.
            wait_until("the next message box", lambda: len(self.quiz.shown) > self.quiz.handled)
        else:
            self.quiz.wait_box_gone()

    def settle(self):
        quiz, model = self.quiz, self.model
        focus = self.controls[model.focus]

        def as_predicted():
            if quiz.box_open() or not focus.get_state_set().contains(Atspi.StateType.FOCUSED):
                return False
            return model.field.text is None or quiz.field_text() == model.field.text
        try:
            wait_until(f"the focus on {model.focus}"
                       + ("" if model.field.text is None else f", the field {model.field.text!r}"),
                       as_predicted, timeout=10)
        except TestFailure as failure:
            actual = focused(quiz.frame)
            raise TestFailure(f"{failure}; the focus is on "
                              f"{actual and actual.get_role_name()} "
                              f"{actual and actual.get_name()!r}, the field {quiz.field_text()!r}, "
                              f"a box {'is' if quiz.box_open() else 'is not'} open")
        require(len(quiz.shown) == quiz.handled,
              f"a message box the input should not have opened: {quiz.shown[quiz.handled:]}")


def main(tally):
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--events", type=int, default=3000)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(2 ** 32)
    print(f"seed {seed} (replay with --seed {seed})", flush=True)

    with Desktop() as desktop:
        use_keyboard(desktop)
        quiz = Quiz(desktop, os.path.abspath(args.program))
        game = RandomRound(desktop, quiz, random.Random(seed))
        if not tally.guard("random input", game.play, args.events):
            print(f"at batch {game.batches} (seed {seed}): {game.last_batch}", flush=True)
            quiz.close_leftover_boxes(tally)
        print(f"{game.events} input events in {game.batches} batches; boxes seen: "
              f"{game.praised} praising, {game.rebuked} rebuking, {quiz.handled} in all",
              flush=True)

        tally.check(quiz.alive(), f"the program ended: {quiz.stderr()}")
        if quiz.alive():
            tally.guard("the window answers a click within a second", quiz.answers_within, 1.0)

            def results():
                seen = quiz.read_results()
                expected = results_prompts(game.praised, game.rebuked)
                require(seen == expected, f"results {seen}, the test saw {expected}")
            tally.guard("the results", results)
            tally.check(len(quiz.shown) == quiz.handled,
                        f"{len(quiz.shown) - quiz.handled} boxes shown that the test did not see")
        quiz.close()
        desktop.failed = tally.failed > 0


if __name__ == "__main__":
    own_session()
    checks.run("random input", main)
