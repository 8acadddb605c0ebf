"""A desktop's tray, as far as an application sees it on the session bus.

  tray_host.py serve FILE     owns org.kde.StatusNotifierWatcher and writes the
                              bus name of each item that registers to FILE
  tray_host.py tooltip NAME   prints the item's tool tip title
  tray_host.py status NAME    prints the item's status (Active, NeedsAttention)
  tray_host.py activate NAME  clicks the item (as a left click on the icon)
"""

import sys

from gi.repository import Gio, GLib

WATCHER = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>
"""
ITEM = "org.kde.StatusNotifierItem"


def serve(path):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    items = []

    def call(connection, sender, _path, _interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            service = parameters.unpack()[0]
            # An item may give its object path instead of a bus name.
            items.append(sender if service.startswith("/") else service)
            with open(path, "a") as out:
                out.write(items[-1] + "\n")
        invocation.return_value(None)

    def get(_connection, _sender, _path, _interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[name]

    node = Gio.DBusNodeInfo.new_for_xml(WATCHER)
    bus.register_object("/StatusNotifierWatcher", node.interfaces[0], call, get, None)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("tray host ready", flush=True),
                                   lambda *_: loop.quit())
    loop.run()


def item(name):
    return Gio.DBusProxy.new_for_bus_sync(Gio.BusType.SESSION, Gio.DBusProxyFlags.NONE, None, name,
                                          "/StatusNotifierItem", ITEM, None)


def get(name, prop):
    return item(name).call_sync("org.freedesktop.DBus.Properties.Get", GLib.Variant("(ss)", (ITEM, prop)),
                                Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]


def tooltip(name):
    print(get(name, "ToolTip")[2])  # (icon name, icon pixmaps, title, description)


def status(name):
    print(get(name, "Status"))


def activate(name):
    item(name).call_sync("Activate", GLib.Variant("(ii)", (0, 0)), Gio.DBusCallFlags.NONE, 5000, None)


if __name__ == "__main__":
    {"serve": serve, "tooltip": tooltip, "status": status, "activate": activate}[sys.argv[1]](sys.argv[2])
