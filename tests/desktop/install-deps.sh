#!/bin/sh
# The Debian packages the desktop window tests need (a virtual X server to open windows on, a
# window manager that closes, minimises and makes them full screen as a desktop does, a
# session bus for the notifications), only those missing.
exec sh "$(dirname "$0")/../../tools/install-missing.sh" desktoptests xvfb openbox dbus-daemon
