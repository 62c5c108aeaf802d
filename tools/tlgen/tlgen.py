#!/usr/bin/env python3
"""Generates the schema classes and their companions from tl/schema/*.tl.

  tlgen.py --schema DIR --out DIR --target T [--list | --list-inputs]

Targets: tl (classes, codec, readers, requests), core (the error registry table),
server (request readers), tests (round-trip cases), visitors (the update visitors). --list prints the files the target
writes, relative to --out, one a line; --list-inputs the schema and generator files."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import importlib  # noqa: E402

import cppwriter  # noqa: E402
import tlschema  # noqa: E402

# The emitters of each target, one module per concern.
TARGETS = {
    "tl": ["emit_headers", "emit_codec", "dumps"],
    "core": ["emit_errors"],
    "server": ["emit_server"],
    "tests": ["emit_testcases"],
    "dumptests": ["emit_dumpcases"],
    "visitors": ["emit_visitors"],
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--target", required=True, choices=sorted(TARGETS))
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--list-inputs", action="store_true")
    args = parser.parse_args()
    if args.list_inputs:
        here = os.path.dirname(os.path.abspath(__file__))
        inputs = [os.path.join(args.schema, f) for f in os.listdir(args.schema) if f.endswith(".tl")]
        inputs += [os.path.join(here, f) for f in os.listdir(here) if f.endswith(".py")]
        print("\n".join(sorted(inputs)))
        return 0
    try:
        schema = tlschema.load(args.schema)
    except tlschema.SchemaError as e:
        print("tlgen: %s" % e, file=sys.stderr)
        return 1
    out = cppwriter.Output(args.out)
    for emitter in TARGETS[args.target]:
        importlib.import_module(emitter).emit(schema, out)
    if args.list:
        print("\n".join(out.names()))
    else:
        out.write()
    return 0


if __name__ == "__main__":
    sys.exit(main())
