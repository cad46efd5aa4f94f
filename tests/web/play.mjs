// Plays the browser build by touch in Debian's Chromium, headless, on a phone-sized landscape
// screen: Play, the tutorial, the game (a walk and a charm), the end screen; then checks that the
// canvas shows a picture, that the best score survives a reload and that the page logged no
// error, and prints the frame rate over 10 s of play at device scale factors 1, 2 and 3.
// Usage: node tests/web/play.mjs build-web/site
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node play.mjs SITE_DIR');
  process.exit(2);
}

// ---- a static server for the page, on a free port of localhost
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.toml': 'text/plain' };
// A hosted realtime database of our own at /db, speaking the REST protocol (GET and PUT of
// <path>.json, server-sent events for a subscription); a page opened with ?online gets a settings
// file pointing the game at it.
const db = { tree: { HighScore: { rank_1: { username: 'Webby', score: 777 } } }, requests: [] };
function dbNode(path, value) {
  const keys = path.split('/').filter(Boolean);
  let node = db.tree;
  if (value === undefined) {
    for (const k of keys) node = node && typeof node === 'object' ? node[k] : undefined;
    return node === undefined ? null : node;
  }
  for (const k of keys.slice(0, -1)) node = node[k] = (node[k] && typeof node[k] === 'object') ? node[k] : {};
  node[keys[keys.length - 1]] = value;
}
function serveDb(req, res, path) {
  db.requests.push(`${req.method} ${path}${req.headers.accept === 'text/event-stream' ? ' (stream)' : ''}`);
  if (req.headers.accept === 'text/event-stream') {
    res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
    res.write(`event: put\ndata: ${JSON.stringify({ path: '/', data: dbNode(path) })}\n\n`);
    return;  // held open, as a hosted database holds it
  }
  if (req.method === 'PUT') {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => { dbNode(path, JSON.parse(body)); res.writeHead(200, { 'Content-Type': 'application/json' }); res.end(body); });
    return;
  }
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(dbNode(path)));
}

const server = createServer(async (req, res) => {
  const url = new URL(req.url, 'http://x');
  if (url.pathname.startsWith('/db/') && url.pathname.endsWith('.json')) return serveDb(req, res, url.pathname.slice(4, -5));
  if (url.pathname === '/pendrake.toml' && (req.headers.referer || '').includes('online')) {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    return res.end(`[database]\nurl = "${origin}/db"\n`);
  }
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  try {
    const body = await readFile(join(site, path.endsWith('/') ? path + 'index.html' : path));
    res.writeHead(200, { 'Content-Type': types[extname(path) || '.html'] || 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const executablePath = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const browser = await chromium.launch({
  executablePath, headless: true,
  // Root in CI has no sandbox; SwiftShader is the WebGL of a machine without a GPU.
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required'],
});

async function openPhone(scale, errors) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 844, height: 390 }, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console error: ${m.text()}`); });
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp };
}

// ---- touch, through the browser's own touch events
const touch = (cdp, type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
async function tap(phone, p) {
  await touch(phone.cdp, 'touchStart', p);
  await phone.page.waitForTimeout(60);
  await touch(phone.cdp, 'touchEnd');
  await phone.page.waitForTimeout(120);
}
async function hold(phone, p, ms) {
  await touch(phone.cdp, 'touchStart', p);
  await phone.page.waitForTimeout(ms);
  await touch(phone.cdp, 'touchEnd');
}

const call = (phone, fn, ...args) => phone.page.evaluate(([f, a]) => window.pendrake[f](...a), [fn, args]);
async function waitFor(phone, what, test, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test().catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await phone.page.waitForTimeout(100);
  }
}
const ready = (phone) => waitFor(phone, 'the game to start', () => phone.page.evaluate(() => window.pendrake && window.Module && Module.calledRun && window.pendrake.scene() === 'menu'), 60000);
const uiPoint = (phone, name) => waitFor(phone, `UI element ${name}`, () => call(phone, 'uiPoint', name));
const objectPoint = (phone, name) => waitFor(phone, `object ${name}`, () => call(phone, 'objectPoint', name));
const state = async (phone) => (await call(phone, 'state')).state;

// Many colours over the canvas: a drawn scene, not a blank or a one-colour page.
async function colours(phone) {
  const shot = await phone.page.locator('#canvas').screenshot();
  return phone.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    return seen.size;
  }, shot.toString('base64'));
}

// Taps `name` until `next` holds: a scene that is still opening out of black may miss a first tap.
async function tapUntil(phone, point, next, what) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    await tap(phone, await point());
    const end = Date.now() + 1500;
    while (Date.now() < end) {
      if (await next().catch(() => false)) return;
      await phone.page.waitForTimeout(100);
    }
  }
  throw new Error(`no answer to the tap on ${what}`);
}

// Holds the finger at `p` until the character is at least at `x` (a slow first frame, such as one
// making music, must not leave it short of the mark), then lifts it.
async function walkTo(phone, p, x) {
  await touch(phone.cdp, 'touchStart', p);
  try {
    await waitFor(phone, `the character at x ${x}`, async () => (await call(phone, 'state')).objects['nhanvat'].x >= x);
  } finally {
    await touch(phone.cdp, 'touchEnd');
  }
}
// Waits until the game's own clock has run `seconds` on from now: the tutorial's hints stay a
// while in game time, which a loaded machine's browser stretches.
async function gameSeconds(phone, seconds) {
  const from = (await call(phone, 'state')).time;
  await waitFor(phone, `${seconds} s of game time`, async () => (await call(phone, 'state')).time >= from + seconds);
}

// Menu -> mode -> tutorial (the first game goes through it) -> the game.
async function playThroughTutorial(phone) {
  await tapUntil(phone, () => uiPoint(phone, 'btnPlay'), () => call(phone, 'uiPoint', 'btnNormal'), 'Play');
  await tapUntil(phone, () => uiPoint(phone, 'btnNormal'), async () => (await call(phone, 'scene')) === 'tutorial', 'Normal');
  await phone.page.waitForTimeout(800);
  // Walk to the first mark and let its hint be read, then on to the hearts that start the boost.
  await walkTo(phone, await call(phone, 'worldPoint', 6, 0), 5.5);
  await gameSeconds(phone, 2.5);
  await walkTo(phone, await call(phone, 'worldPoint', 16, 0), 15.5);
  await waitFor(phone, 'the boost', async () => (await state(phone))['lentim.kt_lenthan']);
  await gameSeconds(phone, 2.5);
  // Charm and tap until the contest is won and the way into the game shows.
  for (let attempt = 0; attempt < 4 && !(await call(phone, 'objectPoint', 'btnLetGo')); ++attempt) {
    await hold(phone, await objectPoint(phone, 'vung_quyenru'), 100);
    for (let i = 0; i < 8; ++i) await tap(phone, await call(phone, 'worldPoint', 20, 6));
    await phone.page.waitForTimeout(1000);
  }
  await tapUntil(phone, () => objectPoint(phone, 'btnLetGo'), async () => (await call(phone, 'scene')) === 'game', 'Let\'s go');
}

// ---- the game by touch, at device scale 3
{
  const errors = [];
  const phone = await openPhone(3, errors);
  await phone.page.goto(`${origin}/?debug`);
  await ready(phone);
  check((await colours(phone)) > 200, 'the menu is a drawn picture');
  await playThroughTutorial(phone);
  check(true, 'Play and the tutorial lead into the game');
  await phone.page.waitForTimeout(800);

  const playerX = async () => (await call(phone, 'state')).objects['nhanvat'].x;
  const startX = await playerX();
  await hold(phone, await call(phone, 'worldPoint', startX + 10, -5), 1500);
  const endX = await playerX();
  check(endX > startX + 1, `a held touch walks the character (x ${startX.toFixed(1)} -> ${endX.toFixed(1)})`);

  // Charm: hold on a student's charm zone; with rivals on screen it is a contest, won by tapping.
  const before = (await state(phone))['load_diem.tongdiem'];
  let charmed = false;
  for (let attempt = 0; attempt < 6 && !charmed; ++attempt) {
    const zone = await objectPoint(phone, 'vung_quyenru');
    await touch(phone.cdp, 'touchStart', zone);
    await phone.page.waitForTimeout(1300);
    await touch(phone.cdp, 'touchEnd');
    for (let i = 0; i < 12 && (await state(phone))['enemy.xxx']; ++i) await tap(phone, await call(phone, 'worldPoint', -15, 5));
    await phone.page.waitForTimeout(600);
    charmed = (await state(phone))['load_diem.tongdiem'] > before;
  }
  check(charmed, `a student is charmed (score ${before} -> ${(await state(phone))['load_diem.tongdiem']})`);
  check((await colours(phone)) > 200, 'the game is a drawn picture');

  // The clock runs short (the page's debug hook); the continue offer's video is watched to its end,
  // and the game goes on with time given back.
  check(await call(phone, 'set', 'TimePlay.instance.time', 1), 'the debug hook shortens the clock');
  await tapUntil(phone, () => uiPoint(phone, 'btnContinue'), () => call(phone, 'adClosePoint'), 'Watch video');
  // The house video runs five seconds and then gives way to the game.
  await waitFor(phone, 'the video to end', async () => !(await call(phone, 'adClosePoint')), 12000);
  const given = await waitFor(phone, 'time given back', async () => (await state(phone))['TimePlay.instance.time'] > 5 && (await state(phone))['TimePlay.instance.time']);
  check(given > 5, `the watched video gives time back (${Number(given).toFixed(1)} s on the clock)`);

  // The clock runs short again; this time the offer is declined and the end screen shows.
  await phone.page.waitForTimeout(1000);
  check(await call(phone, 'set', 'TimePlay.instance.time', 1), 'the clock is shortened again');
  // A continue that was taken is not offered again: the name dialog may come at once.
  const next = await waitFor(phone, 'the continue offer or the name dialog', async () =>
    (await call(phone, 'uiPoint', 'btnOK')) ? 'name' : (await call(phone, 'uiPoint', 'btnNoThanks')) ? 'offer' : null);
  if (next === 'offer') await tapUntil(phone, () => uiPoint(phone, 'btnNoThanks'), async () => !(await call(phone, 'uiPoint', 'btnNoThanks')), 'No thanks');
  // A first score on an empty leaderboard earns a place: a touch on the name field brings up the
  // keyboard (the page's own input takes the focus), the name is typed on it and confirmed.
  await uiPoint(phone, 'btnOK');
  await tapUntil(phone, () => uiPoint(phone, 'InputField'),
                 () => phone.page.evaluate(() => document.activeElement && document.activeElement.tagName === 'INPUT'), 'the name field');
  await phone.page.keyboard.type('Ann Lee');
  await phone.page.keyboard.press('Backspace');
  await tapUntil(phone, () => uiPoint(phone, 'btnOK'), async () => !(await call(phone, 'uiPoint', 'btnOK')), 'OK');
  const name = (await call(phone, 'state')).prefs['USER_NAME'];
  check(name === 'Ann Le', `the name is typed on the phone's keyboard (${JSON.stringify(name)})`);
  await objectPoint(phone, 'replay');
  const score = (await state(phone))['load_diem.tongdiem'];
  await phone.page.waitForTimeout(500);
  const best = await call(phone, 'prefInt', 'tongdiem', -1);
  check(best === score && best > 0, `the end screen is reached, best score ${best}`);

  // Share: where the browser cannot share files (headless Chromium cannot) the picture downloads.
  const download = phone.page.waitForEvent('download', { timeout: 15000 }).catch(() => null);
  await tap(phone, await uiPoint(phone, 'share'));
  const file = await download;
  const bytes = file ? await readFile(await file.path()) : Buffer.alloc(0);
  check(file !== null && file.suggestedFilename() === 'sharedimg.png' && bytes.subarray(1, 4).toString() === 'PNG',
        `share downloads the end-screen picture (${file ? file.suggestedFilename() + ', ' + bytes.length + ' bytes' : 'no download'})`);

  // The store is on IndexedDB: after a reload the best score is still there.
  await phone.page.waitForTimeout(1000);
  await phone.page.reload();
  await ready(phone);
  check((await call(phone, 'prefInt', 'tongdiem', -1)) === best, 'the best score survives a reload');

  // The service worker has kept the files: with the network gone the page still starts.
  await phone.page.evaluate(() => navigator.serviceWorker.ready);
  await phone.context.setOffline(true);
  await phone.page.reload();
  await ready(phone);
  check((await call(phone, 'prefInt', 'tongdiem', -1)) === best, 'the page starts offline, with its store');
  await phone.context.setOffline(false);
  check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await phone.context.close();
}

// ---- the online leaderboard: the board the database holds is read through the browser's fetch
{
  const errors = [];
  const phone = await openPhone(1, errors);
  await phone.page.goto(`${origin}/?debug&nosw&online`);
  await ready(phone);
  // The leaderboard writes each entry it reads as a log line.
  const read = await waitFor(phone, 'the online board to be read', async () =>
    (await call(phone, 'state')).log.some((line) => line.text.includes('"username":"Webby"') && line.text.includes('"score":777'))).catch(() => false);
  check(read, `the game reads the online board (requests: ${db.requests.join(', ')})`);
  check(db.requests.some((r) => r.startsWith('GET HighScore') && !r.endsWith('(stream)')), 'the board is read with GET <url>/HighScore.json');
  check(errors.length === 0, `no page errors online${errors.length ? ': ' + errors.join('; ') : ''}`);
  await phone.context.close();
}

// ---- frame rate over 10 s of play at each device scale
for (const scale of [1, 2, 3]) {
  const errors = [];
  const phone = await openPhone(scale, errors);
  await phone.page.goto(`${origin}/?debug`);
  await ready(phone);
  await tapUntil(phone, () => uiPoint(phone, 'btnPlay'), () => call(phone, 'uiPoint', 'btnNormal'), 'Play');
  await tapUntil(phone, () => uiPoint(phone, 'btnNormal'), async () => (await call(phone, 'scene')) === 'tutorial', 'Normal');
  await phone.page.waitForTimeout(1000);
  // Walking back and forth the whole time, so the scene moves.
  await touch(phone.cdp, 'touchStart', await call(phone, 'worldPoint', 6, 0));
  const frames = await phone.page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const start = performance.now();
    const step = (now) => { ++n; if (now - start < 10000) requestAnimationFrame(step); else resolve(n / ((now - start) / 1000)); };
    requestAnimationFrame(step);
  }));
  await touch(phone.cdp, 'touchEnd');
  const canvas = await phone.page.evaluate(() => [Module.canvas.width, Module.canvas.height, window.pendrake.backingRatio || window.devicePixelRatio]);
  console.log(`frame rate at device scale ${scale}: ${frames.toFixed(1)} fps (canvas ${canvas[0]}x${canvas[1]}, ${Number(canvas[2]).toFixed(2)} canvas px per CSS px)`);
  check(errors.length === 0, `no page errors at scale ${scale}${errors.length ? ': ' + errors.join('; ') : ''}`);
  await phone.context.close();
}

await browser.close();
server.close();
if (failures.length) {
  console.error(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log('browser test: all passed');
