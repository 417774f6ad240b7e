"""The one way the Python test scripts count their checks, tell how each went and end.

A script states its cases, runs each through Tally.guard and leaves the rest to run():

    def main(tally):
        for case in CASES:
            tally.guard(case[0], run_case, tally, case)

    if __name__ == "__main__":
        checks.run("bursts", main)

Its lines read as the Windows driver's do: `ok WHAT` for a case that held, `FAIL WHAT` (with
what was wrong, indented) for every check that did not, `# …` for a note, and last
`NAME: N passed, M failed`. The exit status is 0 only when something passed and nothing failed.

Three kinds of check, all counted in the one Tally:
- tally.check(condition, message): a check that lets its case go on when it fails;
- require(condition, message): a check that ends its case when it fails (the case then counts
  as failed, with the message);
- tally.report(name, problems): a named check with a list of what was wrong, empty when it held.

Each script is one CTest test, run by Debian's own python3 (which has the AT-SPI bindings and
pefile), and most first bring up a session of their own and run themselves again inside it (a
D-Bus session, a compositor's user, a Wine prefix with its X server): a test runner that collects
test functions would have to do the same around every one of them, and add a package to every
machine that runs the tests, for no check it could make that these cannot.
"""

import signal
import sys
import traceback


class TestFailure(Exception):
    """What a check or a wait that cannot go on raises: its case has failed, and says why."""


def require(condition, message):
    """A check that ends its case when it fails."""
    if not condition:
        raise TestFailure(message)


class Tally:
    """The checks of one test script, counted."""

    def __init__(self, name):
        self.name = name
        self.passed = 0
        self.failed = 0

    def check(self, condition, message):
        """A check that lets its case go on: counted, and told when it fails. Returns it."""
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {message}", flush=True)
        return condition

    def fail(self, message):
        self.check(False, message)

    def report(self, name, problems):
        """A named check with what was wrong, one item a problem; it holds when there is none."""
        if problems:
            self.failed += 1
            print(f"FAIL {name}", flush=True)
            for problem in problems:
                for line in str(problem).splitlines():
                    print(f"    {line}", flush=True)
        else:
            self.passed += 1
            print(f"ok {name}", flush=True)

    def guard(self, what, action, *args):
        """Runs a case (or a step). One that raises counts as one failed check, told with why;
        one that runs to its end with all its own checks holding counts as one passed. Returns
        whether it ran to its end."""
        failed_before = self.failed
        try:
            action(*args)
        except TestFailure as failure:
            self.fail(f"{what}: {failure}")
            return False
        except Exception:
            traceback.print_exc()
            self.fail(f"{what}: error in the test")
            return False
        if self.failed == failed_before:
            self.check(True, what)
            print(f"ok {what}", flush=True)
        return True

    def note(self, text):
        print(f"# {text}", flush=True)

    def finish(self):
        """The closing line; the exit status."""
        print(f"{self.name}: {self.passed} passed, {self.failed} failed", flush=True)
        return 1 if self.failed or not self.passed else 0


def run(name, main):
    """Runs a script's main(tally) as one guarded step and exits with the tally's status. Stopped
    from outside (CTest's time limit sends SIGTERM), the script still runs its clean-up."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    tally = Tally(name)
    try:
        main(tally)
    except TestFailure as failure:
        tally.fail(str(failure))
    except Exception as error:  # a step that could not even run counts as a failure
        traceback.print_exc()
        tally.report("the test ran to the end", [repr(error)])
    sys.exit(tally.finish())
