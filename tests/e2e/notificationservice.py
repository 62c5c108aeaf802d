"""A desktop notification service for the end-to-end scenarios: it takes the freedesktop
notifications name on the session bus and writes down every Notify call, one JSON line each (the
caller's process id, the summary, the body and the actions), in the file named on its command
line, and hides a notification with a timeout when its time is up, as a desktop does; with --keep
after the file it keeps every notification and reports none closed, as a desktop that keeps them
in its list does. It prints "ready" once the name is its own; it runs until it is ended."""

import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""


def main():
    record = open(sys.argv[1], "a")
    keep = "--keep" in sys.argv[2:]
    last_id = [0]

    def caller_pid(connection, sender):
        reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetConnectionUnixProcessID", GLib.Variant("(s)", (sender,)),
                                     GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]

    def expire(connection, shown):
        """As a desktop hides a notification whose time is up (reason 1)."""
        connection.emit_signal(None, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (shown, 1)))
        return False

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            _, replaces, _, summary, body, actions, _, timeout = parameters.unpack()
            record.write(json.dumps({"pid": caller_pid(connection, sender), "summary": summary,
                                     "body": body, "actions": actions}) + "\n")
            record.flush()
            if replaces == 0:
                last_id[0] += 1
            shown = replaces or last_id[0]
            invocation.return_value(GLib.Variant("(u)", (shown,)))
            if timeout > 0 and not keep:
                GLib.timeout_add(timeout, expire, connection, shown)
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("e2e", "corvani", "1", "1.2")))

    def on_bus(connection, name):
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object(PATH, node.interfaces[0], on_call, None, None)

    def on_name(connection, name):
        print("ready", flush=True)

    def on_lost(connection, name):
        print("the notifications name is taken", flush=True)
        loop.quit()

    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
    loop.run()


if __name__ == "__main__":
    main()
