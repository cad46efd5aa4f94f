#!/usr/bin/env bash
# The REST back end against a realtime-database server nobody here wrote: npm's firebase-server
# 1.1.0 (with firebase@7 beside it, which it needs), installed into WORK on first use.
# A scripted game enters a name; the board on the server and --print-board must then hold the
# real entries and the new one, and nothing made up. The server has no event streams, so the
# game's subscription must stay quiet (one warning at most) while it backs off.
# Usage: scripts/firebase-server-test.sh PENDRAKE_BINARY WORK
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$1"
work="$2"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

if [ ! -f "$work/node_modules/firebase-server/package.json" ] || [ ! -d "$work/node_modules/firebase" ]; then
  echo "installing firebase-server 1.1.0 and firebase 7 into $work"
  (cd "$work" && npm install --no-audit --no-fund --loglevel=error firebase-server@1.1.0 firebase@7 > npm.log 2>&1) ||
    { cat "$work/npm.log"; exit 1; }
fi

port="$(node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close();});')"
run="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  [ -n "${KEEP_RUN:-}" ] && echo "kept $run" || rm -rf "$run"
}
trap cleanup EXIT

node "$work/node_modules/firebase-server/bin/firebase-server.js" --rest -a 127.0.0.1 -p "$port" > "$run/server.log" 2>&1 &
server_pid=$!
url="http://127.0.0.1:$port"
# HTTP from node itself (fetch), so the test needs nothing more than npm brought.
http() { # METHOD URL [BODY]: prints the reply, fails on a refused connection or a status over 299
  node -e 'const [m,u,b]=process.argv.slice(1);fetch(u,{method:m,body:b}).then(async r=>{const t=await r.text();if(!r.ok)process.exit(1);process.stdout.write(t);}).catch(()=>process.exit(1));' "$@"
}
for _ in $(seq 1 100); do
  http GET "$url/.json" > /dev/null 2>&1 && break
  sleep 0.1
done
http GET "$url/.json" > /dev/null || { echo "firebase-server did not start"; cat "$run/server.log"; exit 1; }

# Two real players are on the board already.
http PUT "$url/HighScore.json" '{"rank_1":{"username":"Real One","score":90000},"rank_2":{"username":"Real Two","score":100}}' > /dev/null

cat > "$run/settings.toml" <<TOML
[database]
url = "$url"
timeout = 5
TOML

status=0
"$game" --headless --seed 1 --data-dir "$run/data" --config "$run/settings.toml" \
  --script "$root/tests/scenarios/online_board.txt" > "$run/game.out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then echo "the game exited with $status"; cat "$run/game.out"; exit 1; fi

http GET "$url/HighScore.json" > "$run/remote.json"
"$game" --data-dir "$run/data" --config "$run/settings.toml" --print-board normal > "$run/printed.json" 2> "$run/print.err" ||
  { echo "--print-board failed"; cat "$run/print.err"; exit 1; }

node - "$run/remote.json" "$run/printed.json" "$run/data/pendrake.log" <<'JS'
const fs = require("fs");
const [remoteFile, printedFile, logFile] = process.argv.slice(2);
const fail = (why) => { console.error("FAIL: " + why); process.exitCode = 1; };
const remote = JSON.parse(fs.readFileSync(remoteFile, "utf8"));
const printed = JSON.parse(fs.readFileSync(printedFile, "utf8"));
const log = fs.readFileSync(logFile, "utf8").split("\n");

const keys = Object.keys(remote).sort();
if (JSON.stringify(keys) !== JSON.stringify(["rank_1", "rank_2", "rank_3"])) fail("remote children " + JSON.stringify(keys));
if (remote.rank_1?.username !== "Real One" || remote.rank_1?.score !== 90000) fail("rank_1 " + JSON.stringify(remote.rank_1));
if (remote.rank_2?.username !== "Online Ann" || !(remote.rank_2?.score >= 45000)) fail("rank_2 " + JSON.stringify(remote.rank_2));
if (remote.rank_3?.username !== "Real Two" || remote.rank_3?.score !== 100) fail("rank_3 " + JSON.stringify(remote.rank_3));

const names = printed.entries.map((e) => e.username);
if (printed.board !== "HighScore" || JSON.stringify(names) !== JSON.stringify(["Real One", "Online Ann", "Real Two"]))
  fail("--print-board " + JSON.stringify(printed));

const stream = log.filter((l) => l.includes("subscription to"));
if (stream.length > 1) fail("the subscription spoke " + stream.length + " times:\n" + stream.join("\n"));
const errors = log.filter((l) => l.startsWith("error:"));
if (errors.length > 0) fail("errors in the log:\n" + errors.join("\n"));
if (log.some((l) => l.includes("could not be sent"))) fail("the board write did not make it before the quit");
if (!process.exitCode) console.log("firebase-server: board " + JSON.stringify(names) + ", " + stream.length + " stream warning");
JS
