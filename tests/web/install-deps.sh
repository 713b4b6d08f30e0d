#!/bin/sh
# The Debian packages the browser tests need (headless Chromium, and the websocket client the
# runner speaks the DevTools protocol with; PIL compares screenshots), only those missing.
exec sh "$(dirname "$0")/../../tools/install-missing.sh" webtests chromium python3 python3-websocket python3-pil
