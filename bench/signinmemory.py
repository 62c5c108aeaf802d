"""The memory of the program on its main screen after signing in through the user interface: by
the phone number, whose code the back end sends only after the captcha page's check (a web page,
shown by the web helper), beside the same main screen reached without a web page (the back end
signs the program's first key in, so it starts signed in).
Each measure is read once the web helper has ended and the program has been at rest for a while:
the resident size and the shared objects mapped. Run by ctest -L bench under a display and a
session bus of its own, like the end-to-end scenarios."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import e2e  # noqa: E402
import signin  # noqa: E402

SETTLE_SECONDS = float(os.environ.get("CVD_SIGNINMEMORY_SETTLE", "5"))


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def shared_objects(pid):
    with open("/proc/%d/maps" % pid) as maps:
        return len({line.split()[-1] for line in maps if ".so" in line.rsplit("/", 1)[-1]})


LABEL = ""


def measure(program, what):
    e2e.wait_for("the web helper's end", lambda: signin.web_helpers(program) == 0)
    time.sleep(SETTLE_SECONDS)
    print("SIGNINMEM %s%-11s RSS %6.1f MiB, %3d shared objects (load %.1f on %d CPUs)"
          % (LABEL, what, resident_kib(program.pid) / 1024.0, shared_objects(program.pid),
             os.getloadavg()[0], os.cpu_count()), flush=True)


def sign_in(back_end, program):
    mark = back_end.line_count()
    signin.enter_phone(program, signin.PHONE_DEMO)
    signin.enter_code(program, back_end.code_for("+" + signin.PHONE_DEMO, mark))
    signin.choose_community(program, "Demo Clinic")
    signin.reaches_main_screen(program)
    e2e.find(program, "list item", "Alice Moreau")


def captcha(back_end, program):
    sign_in(back_end, program)
    measure(program, "captcha")


def no_web_page(back_end, program):
    e2e.wait_for("the main screen or the communities",
                 lambda: "main window screen 4 (" in program.log()
                 or e2e.look_for(program, "list item", "Demo Clinic"))
    if "main window screen 4 (" not in program.log():
        signin.choose_community(program, "Demo Clinic")
    signin.reaches_main_screen(program)
    e2e.find(program, "list item", "Alice Moreau")
    measure(program, "no web page")


def main():
    """Alternates the two sign-ins, --rounds times (2 unless given); with --before, an earlier
    build's program signs in the same ways between them."""
    global LABEL
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvani", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--before", help="an earlier build's corvani, measured beside it")
    parser.add_argument("--rounds", type=int, default=2)
    args = parser.parse_args()
    programs = [("before ", args.before), ("after ", args.corvani)] if args.before else [("", args.corvani)]
    failed = 0
    for _ in range(args.rounds):
        for label, corvani in programs:
            LABEL = label
            failed += e2e.run([captcha], corvani, args.devserver, None)
            failed += e2e.run([no_web_page], corvani, args.devserver, None, options=("--signed-in",))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
