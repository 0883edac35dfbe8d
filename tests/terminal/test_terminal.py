#!/usr/bin/env python3
"""The console on a terminal: the program runs in a pseudo-terminal and is typed at as a person
would, waiting each time for the prompt the line editor draws. Checked: editing keys, the history
across two sessions and without a home, Ctrl-C at the prompt and during a computation, Ctrl-D.

Usage: test_terminal.py PROGRAM. Exits with 0 when every check passes."""
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

TIMEOUT = 30  # seconds for any one wait: generous for a loaded machine
LEFT, CTRL_A, CTRL_C, CTRL_D, CTRL_E, CTRL_R, UP = "\x1b[D", "\x01", "\x03", "\x04", "\x05", "\x12", "\x1b[A"


class Failure(Exception):
    pass


class Terminal:
    """One session of the program in a pseudo-terminal of 80 columns."""

    running = []  # sessions not yet ended, ended by force when a check fails

    def __init__(self, program, home):
        environment = {k: v for k, v in os.environ.items() if k not in ("HOME", "EDITRC")}
        environment["TERM"] = "xterm"
        if home is not None:
            environment["HOME"] = home
        self.scratch = tempfile.mkdtemp()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.scratch)
            os.execve(program, [program, "-q"], environment)
        Terminal.running.append(self)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.output = b""
        self.seen = 0

    def wait_for(self, pattern, timeout=TIMEOUT):
        """Reads until `pattern` (a regular expression) shows after what was seen; returns the
        output up to its end, or None when it did not come in time."""
        regex = re.compile(pattern.encode(), re.S)
        deadline = time.monotonic() + timeout
        while True:
            match = regex.search(self.output, self.seen)
            if match:
                text = self.output[self.seen:match.end()]
                self.seen = match.end()
                return text.decode(errors="replace")
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self._read(remaining):
                return None

    def expect(self, pattern, what):
        text = self.wait_for(pattern)
        if text is None:
            raise Failure(f"{what}: no {pattern!r} in {self.output[self.seen:].decode(errors='replace')!r}")
        return text

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 4096)
        except OSError:  # the program has ended
            return False
        self.output += chunk
        return bool(chunk)

    def prompt(self, level=1):
        """Waits until the editor has drawn the prompt of `level`, from the start of the line."""
        self.expect("\r" + ">" * level + "(?!>)", f"prompt of level {level}")

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def answer(self, keys, result):
        """Types `keys` at the prompt; the result shown must be `result`."""
        self.prompt()
        self.type(keys)
        self.expect(r"\n" + re.escape(result) + r"\r\n", f"the answer to {keys!r}")

    def finish(self):
        """The exit status, once the program has ended."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.close()
                return os.waitstatus_to_exitcode(status)
            self._read(0.1)
        self.end()
        raise Failure("the program did not end")

    def end(self):
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        self.close()

    def close(self):
        Terminal.running.remove(self)
        os.close(self.fd)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def quit(self):
        self.prompt()
        self.type("&q\r")
        self.expect(" bye", "&q")
        if self.finish() != 0:
            raise Failure("&q: exit status not 0")


def check_editing(program, home):
    # keys typed, the answer: Ctrl-A/E and an arrow; then a reverse search finds the first line
    cases = [("2*3" + CTRL_A + "1" + CTRL_E + "+4;\r", "40"),
             ("5;" + LEFT + LEFT + "4\r", "45")]
    terminal = Terminal(program, home)
    for keys, result in cases:
        terminal.answer(keys, result)
    terminal.prompt()
    terminal.type(CTRL_R)
    terminal.expect("bck:", "the start of the reverse search")
    terminal.type("2*")
    terminal.expect(r"12\*3\+4;", "the reverse search")
    terminal.type("\r")
    terminal.expect(r"\n40\r\n", "the line found by the reverse search")
    terminal.quit()


def check_history_across_sessions(program, home):
    first = Terminal(program, home)
    first.answer("6*7;\r", "42")
    first.quit()
    with open(os.path.join(home, ".zandrel_history"), encoding="latin-1") as history:
        if "6*7;" not in history.read():
            raise Failure("the history file lacks the line typed")
    second = Terminal(program, home)
    second.answer(UP + UP + "\r", "42")  # the line before &q
    second.quit()


def check_without_a_writable_home(program, home):
    # HOME unset, or naming a directory that is not there: the history of the session still
    # works, and no history file is made.
    for session_home in (None, os.path.join(home, "absent")):
        terminal = Terminal(program, session_home)
        terminal.answer("3*3;\r", "9")
        terminal.answer(UP + CTRL_E + LEFT + "1\r", "93")
        terminal.quit()
    if os.listdir(home):
        raise Failure(f"files made without a writable home: {os.listdir(home)}")


def check_ctrl_c_at_the_prompt(program, home):
    terminal = Terminal(program, home)
    terminal.prompt()
    terminal.type("999")
    terminal.expect("999", "the echo of the line being typed")
    terminal.type(CTRL_C)
    terminal.answer("1+1;\r", "2")  # 9991+1 had the line not been cleared
    terminal.quit()


def check_ctrl_c_in_a_computation(program, home):
    terminal = Terminal(program, home)
    terminal.prompt()
    terminal.type("k := 0: while 1 do k :+ od\r")
    terminal.expect(r"od\r\n", "the echo of the loop")
    # The loop may not be running yet when the first Ctrl-C comes: the console forgets one typed
    # while it waited for the line. So Ctrl-C is pressed until the level opens.
    for _ in range(TIMEOUT):
        terminal.type(CTRL_C)
        if terminal.wait_for("New command level", timeout=1) is not None:
            break
    else:
        raise Failure("Ctrl-C in the loop opened no command level")
    terminal.prompt(2)
    terminal.type("if k > 0 then !!('counting') fi\r")
    terminal.expect("counting", "the loop's variable at the nested level")
    terminal.prompt(2)
    terminal.type("&@\r")
    terminal.expect("Panic stop", "&@")
    terminal.answer("2+5;\r", "7")
    terminal.quit()


def check_ctrl_d(program, home):
    terminal = Terminal(program, home)
    terminal.answer("2+2;\r", "4")
    terminal.prompt()
    terminal.type(CTRL_D)
    terminal.expect(r"\n bye\r\n", "Ctrl-D on an empty line")
    if terminal.finish() != 0:
        raise Failure("Ctrl-D: exit status not 0")


CHECKS = [check_editing, check_history_across_sessions, check_without_a_writable_home,
          check_ctrl_c_at_the_prompt, check_ctrl_c_in_a_computation, check_ctrl_d]


def main():
    program = os.path.abspath(sys.argv[1])
    failures = 0
    for check in CHECKS:
        home = tempfile.mkdtemp()
        try:
            check(program, home)
        except Failure as failure:
            print(f"{check.__name__}: {failure}")
            failures += 1
        finally:
            for terminal in list(Terminal.running):
                terminal.end()
            shutil.rmtree(home, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
