"""Reads and drives a program through the accessibility bus (AT-SPI), as a
screen reader would, for the end-to-end tests.

  atspi_probe.py up
      starts the accessibility bus and its registry (through the session
      bus) and returns once both answer
  atspi_probe.py APP name ROLE NAME_RE...
      prints the name of the first object of that role (a number) whose name
      matches one of the patterns, searched from the application named APP
  atspi_probe.py APP press ROLE NAME_RE...
      runs the first action ("press", "toggle") of that object
  atspi_probe.py APP await-name ROLE NAME_RE...
      finds that object, prints "ready" once the program sends it events, then
      waits for the object's name-change event and prints the new name
  atspi_probe.py APP press-in-menu ROLE NAME_RE...
      prints "ready" once the program sends it events, then runs the first
      action of the first item of that role and name in the next pop-up menu
      shown

The waiting commands give up after 20 s. "ready" means the program has heard
of this listener: it sent an event to it (its time display changes its name
every second while the timer runs). Properties are read one at a time
(Properties.Get): some toolkits' bridges do not survive a bulk read (GetAll).
"""
import re
import sys
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"
POPUP_MENU = 41


def a11y_bus(mainloop=None):
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
    if mainloop:
        return dbus.bus.BusConnection(str(address), mainloop=mainloop)
    return dbus.bus.BusConnection(str(address))


def prop(bus, ref, name):
    obj = bus.get_object(ref[0], ref[1], introspect=False)
    return obj.Get(ACCESSIBLE, name, dbus_interface=dbus.PROPERTIES_IFACE, timeout=5)


def children(bus, ref):
    obj = bus.get_object(ref[0], ref[1], introspect=False)
    return [(str(n), str(p)) for n, p in obj.GetChildren(dbus_interface=ACCESSIBLE, timeout=5)]


def role(bus, ref):
    obj = bus.get_object(ref[0], ref[1], introspect=False)
    return int(obj.GetRole(dbus_interface=ACCESSIBLE, timeout=5))


def named(bus, ref, patterns):
    return any(re.fullmatch(p, str(prop(bus, ref, "Name"))) for p in patterns)


def do_action(bus, ref):
    obj = bus.get_object(ref[0], ref[1], introspect=False)
    obj.DoAction(0, dbus_interface="org.a11y.atspi.Action", timeout=5)


def find_once(bus, app_name, wanted_role, patterns):
    apps = [c for c in children(bus, ("org.a11y.atspi.Registry", ROOT)) if str(prop(bus, c, "Name")) == app_name]
    queue = [(a, 0) for a in apps]
    while queue:
        ref, depth = queue.pop(0)
        try:
            if role(bus, ref) == wanted_role and named(bus, ref, patterns):
                return ref
            if depth < 12:
                queue.extend((c, depth + 1) for c in children(bus, ref))
        except dbus.exceptions.DBusException:
            continue  # gone meanwhile (a closing window)
    return None


def find(bus, app_name, wanted_role, patterns):
    deadline = time.monotonic() + 10
    while True:
        ref = find_once(bus, app_name, wanted_role, patterns)
        if ref or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if not ref:
        sys.exit("no object of role %d named %s" % (wanted_role, " or ".join(patterns)))
    return ref


def listen(events, on_event):
    """Registers for `events` and runs a main loop; on_event(loop, signal
    name, args, sender, path) is called for every event of the program. Prints
    "ready" at the first name change the program sends."""
    import dbus.mainloop.glib
    from gi.repository import GLib

    bus = a11y_bus(dbus.mainloop.glib.DBusGMainLoop())
    registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
    for event in events + ["object:property-change:accessible-name"]:
        registry.RegisterEvent(event, dbus.Array([], signature="s"), "", dbus_interface="org.a11y.atspi.Registry")
    loop = GLib.MainLoop()
    ready = []

    def heard(*args, member=None, sender=None, path=None):
        if not ready and member == "PropertyChange" and str(args[0]) == "accessible-name":
            ready.append(True)
            print("ready", flush=True)
        on_event(loop, bus, member, args, str(sender), str(path))

    bus.add_signal_receiver(heard, dbus_interface="org.a11y.atspi.Event.Object", member_keyword="member",
                            sender_keyword="sender", path_keyword="path")
    timed_out = []
    GLib.timeout_add_seconds(20, lambda: timed_out.append(True) or loop.quit())
    loop.run()
    return not timed_out


def main():
    if sys.argv[1:] == ["up"]:
        children(a11y_bus(), ("org.a11y.atspi.Registry", ROOT))
        return
    app_name, command, wanted_role = sys.argv[1], sys.argv[2], int(sys.argv[3])
    patterns = sys.argv[4:]
    if command == "press-in-menu":
        def shown(loop, bus, member, args, sender, path):
            if member != "StateChanged" or str(args[0]) != "showing" or int(args[1]) != 1:
                return
            if role(bus, (sender, path)) != POPUP_MENU:
                return
            for item in children(bus, (sender, path)):
                if role(bus, item) == wanted_role and named(bus, item, patterns):
                    do_action(bus, item)
                    loop.quit()
                    return

        if not listen(["object:state-changed:showing"], shown):
            sys.exit("no menu with an item named " + " or ".join(patterns) + " was shown")
        return

    bus = a11y_bus()
    ref = find(bus, app_name, wanted_role, patterns)
    if command == "name":
        print(prop(bus, ref, "Name"))
    elif command == "press":
        do_action(bus, ref)
    elif command == "await-name":
        def renamed(loop, bus, member, args, sender, path):
            if member == "PropertyChange" and str(args[0]) == "accessible-name" and (sender, path) == ref:
                print(prop(bus, ref, "Name"), flush=True)
                loop.quit()

        if not listen([], renamed):
            sys.exit("the object's name did not change")
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
