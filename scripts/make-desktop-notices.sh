#!/usr/bin/env bash
# Writes the application's open-source notices from the licence texts that
# Debian ships with the libraries the app and its host link. Run it again
# when a linked library changes; review the result before committing it.
set -euo pipefail
out=${1:-src/app/assets/licenses/desktop-notices.txt}
licences=/usr/share/common-licenses

section() { printf '\n==============================================================================\n%s\n==============================================================================\n\n' "$1"; }

mit_text() {
  cat <<'MIT'
Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in
all copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.
MIT
}

{
cat <<'HEAD'
Quorbel desktop: open-source notices

Quorbel for the desktop is built on the open-source components listed below.
Sections 1, 3 and 4 name the components of the Quorbel engine, a separate
program that ships with its own copy of each licence. Section 2 lists what
this application and its host program link, followed by the full text of
every licence that applies to them.

1. PYTHON RUNTIME COMPONENTS

The engine runs on these; they ship with the engine, which carries the full text of their licences.

* CPython: Python Software Foundation License 2.0.
* uv: MIT License or Apache License 2.0.

2. APPLICATION TOOLKIT AND C++ LANGUAGE COMPONENTS

This application and its host program link these libraries. The full text of each licence follows the list.

- Qt 6 (Qt Base, Qt WebSockets) — GNU Lesser General Public License 3.0 (with the GNU General Public License 3.0 it builds on).
- QCoro coroutines for Qt — MIT License.
- simdjson JSON parser — Apache License 2.0 or MIT License.
- nlohmann-json JSON for Modern C++ — MIT License.
- OpenSSL cryptography library — Apache License 2.0.
- zlib compression library — zlib License.
- libqrencode QR code encoder — GNU Lesser General Public License 2.1 or later.
- Avahi service discovery client — GNU Lesser General Public License 2.1 or later.
- libsecret Secret Service client — GNU Lesser General Public License 2.1 or later.
- libstdc++ GNU C++ standard library — GNU General Public License 3.0 with the GCC Runtime Library Exception 3.1.
- libgcc GNU compiler runtime support library — GNU General Public License 3.0 with the GCC Runtime Library Exception 3.1.

3. BUNDLED NATIVE COMPONENTS

The engine uses these native programs and libraries; they ship with the engine, which carries the full text of their licences.

* ffmpeg: GNU Lesser General Public License 2.1 or later (GNU General Public License for a GPL build).
* chromaprint / fpcalc: GNU Lesser General Public License 2.1.
* Signalsmith: MIT License.

4. MODEL WEIGHTS

The engine downloads and runs machine-learning models. Their model weights ship with the engine under each model's own licence, whose full text the engine carries.

HEAD

section "Full licence texts of section 2"

section "MIT License (QCoro; nlohmann-json; simdjson, at your choice)"
echo "QCoro: Copyright (c) Daniel Vrátil and the QCoro contributors."
echo "nlohmann-json: Copyright (c) 2013-2022 Niels Lohmann."
echo "simdjson: Copyright (c) the simdjson authors."
echo
mit_text

section "Apache License 2.0 (OpenSSL; simdjson, at your choice)"
cat "$licences/Apache-2.0"

section "zlib License (zlib)"
cat <<'ZLIB'
 Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler

 This software is provided 'as-is', without any express or implied
 warranty.  In no event will the authors be held liable for any damages
 arising from the use of this software.

 Permission is granted to anyone to use this software for any purpose,
 including commercial applications, and to alter it and redistribute it
 freely, subject to the following restrictions:

 1. The origin of this software must not be misrepresented; you must not
    claim that you wrote the original software. If you use this software
    in a product, an acknowledgment in the product documentation would be
    appreciated but is not required.
 2. Altered source versions must be plainly marked as such, and must not be
    misrepresented as being the original software.
 3. This notice may not be removed or altered from any source distribution.
ZLIB

section "GNU Lesser General Public License 2.1 (libqrencode, Avahi, libsecret)"
cat "$licences/LGPL-2.1"

section "GNU Lesser General Public License 3.0 (Qt)"
cat "$licences/LGPL-3"

section "GNU General Public License 3.0 (Qt, libstdc++, libgcc)"
cat "$licences/GPL-3"

section "GCC Runtime Library Exception 3.1 (libstdc++, libgcc)"
sed -n '/^GCC RUNTIME LIBRARY EXCEPTION/,/^requirements of the license of GCC\./p' /usr/share/doc/gcc-12-base/copyright
} > "$out"
