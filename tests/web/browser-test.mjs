// Browser tests of the web build: serves build/web on localhost, drives Debian's chromium through
// puppeteer-core in a phone viewport with touch, and checks what a player would see.
//
//   node tests/web/browser-test.mjs [WEB_DIR]      (default: build/web)
//
// Cases: the autoplayer scores a goal; a touch drag passes to the second attacker; a save
// survives a reload; a screenshot's regions show the pitch, the players and the HUD; hiding the
// tab stops game time until it is shown again; a headless fixed-step run gives the desktop
// build's events frame for frame. Prints one line per case and "N passed, N failed" at the end;
// exits 1 on any failure.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const webDir = path.resolve(process.argv[2] || 'build/web');
const shotDir = process.env.STRIKE_WEB_SHOTS || path.join(webDir, '..', 'web-shots');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/// RGBA pixels of an 8-bit, non-interlaced PNG (what the browser's screenshots are).
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos), type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('unsupported PNG');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    prev = line;
  }
  return { width, height, rgba: out };
}

/// Fraction of a region's pixels (fractions of the image, top left origin) passing `test`.
function share(img, [x0, y0, x1, y1], test) {
  let hit = 0, n = 0;
  for (let y = Math.floor(y0 * img.height); y < Math.floor(y1 * img.height); ++y)
    for (let x = Math.floor(x0 * img.width); x < Math.floor(x1 * img.width); ++x, ++n) {
      const i = (y * img.width + x) * 4;
      hit += test(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]) ? 1 : 0;
    }
  return n ? hit / n : 0;
}

async function openGame(browser, base, query) {
  const page = await browser.newPage();  // a browser context's pages share its saved data
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
  page.on('pageerror', (e) => console.log('  page error: ' + e.message));
  await page.goto(`${base}/?${query}`);
  return page;
}

async function waitForEvent(page, kind, timeoutMs, extra = '') {
  await page.waitForFunction(
    (k, x) => window.strikeEvents.some((e) => e.event === k && (!x || JSON.stringify(e).includes(x))),
    { timeout: timeoutMs, polling: 100 }, kind, extra);
  return page.evaluate((k) => window.strikeEvents.find((e) => e.event === k), kind);
}

/// A finger drag through the browser's touch events, CSS pixels, one move per animation frame.
async function touchDrag(page, from, to, steps) {
  const cdp = await page.createCDPSession();
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p[0], y: p[1], id: 1 }] : [] });
  const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  await touch('touchStart', from);
  await frame();
  for (let i = 1; i <= steps; ++i) {
    await touch('touchMove', [from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps]);
    await frame();
  }
  await frame(); await frame(); await frame();
  await touch('touchEnd', null);
}

const cases = [];
const test = (name, fn) => cases.push({ name, fn });

test('the autoplayer scores a goal', async ({ browser, base }) => {
  const page = await openGame(browser, base, 'autoplay&events&stage=0');
  const goal = await waitForEvent(page, 'goal', 120000);
  const fps = await page.evaluate(async () => {
    const start = performance.now(); let n = 0;
    await new Promise((r) => { const tick = () => (++n < 120 ? requestAnimationFrame(tick) : r()); requestAnimationFrame(tick); });
    return n / ((performance.now() - start) / 1000);
  });
  console.log(`  goal at frame ${goal.frame}, ${fps.toFixed(1)} frames per second`);
  await page.close();
  if (goal.level !== '0') throw new Error('goal in level ' + goal.level);
});

/// The stage is set up and its opening camera move has ended (two seconds of game time, which
/// runs on real time in the browser).
async function waitForTurn(page) {
  await waitForEvent(page, 'stage_set_up', 60000);
  await new Promise((r) => setTimeout(r, 2500));
}

test('a touch drag passes to the second attacker', async ({ browser, base }) => {
  // Input mode 1: press at the centre, drag a little down, release: a medium pass.
  const page = await openGame(browser, base, 'events&stage=0&input-mode=1');
  await waitForTurn(page);
  await touchDrag(page, [180, 448], [180, 466], 8);
  const pass = await waitForEvent(page, 'pass_received', 30000);
  await page.close();
  if (pass.receiver !== 'A2') throw new Error('the ball reached ' + pass.receiver);
});

test('a save survives a reload', async ({ browser, base }) => {
  // A context of its own starts with no saved data: the first run writes a new save file (a
  // fresh IV each time), the reload must find that same file and read it, not write another.
  const context = await browser.createBrowserContext();
  const page = await openGame(context, base, 'events&stage=0');
  await page.waitForFunction(() => (window.strikeSaves || 0) > 0, { timeout: 60000 });
  const file = '/persist/strikeline/where.bytes';
  const before = await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file);
  await page.reload();
  await waitForEvent(page, 'stage_set_up', 60000);
  const after = await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file);
  const bad = await page.evaluate((f) => Module.FS.analyzePath(f + '.bad').exists, file);
  const rewrites = await page.evaluate(() => window.strikeSaves || 0);
  await context.close();
  if (before.length < 32) throw new Error('no save file was written');
  if (JSON.stringify(before) !== JSON.stringify(after)) throw new Error('the save file changed across the reload');
  if (bad) throw new Error('the reloaded save was kept aside as unreadable');
  if (rewrites !== 0) throw new Error('the reloaded game wrote a new save instead of reading the old one');
  if (process.env.STRIKE_SAVETOOL) {
    const saved = path.join(shotDir, 'browser-save.bytes');
    fs.mkdirSync(shotDir, { recursive: true });
    fs.writeFileSync(saved, Buffer.from(before));
    const { execFileSync } = await import('node:child_process');
    const text = execFileSync(process.env.STRIKE_SAVETOOL, ['--project', path.join(process.env.STRIKE_CONTENT_DIR, 'project.json'), 'dump', saved]).toString();
    console.log('  the desktop save tool reads it: ' + text.trim().split('\n').join(' | '));
  }
});

test('a screenshot shows the pitch, the players and the HUD', async ({ browser, base }) => {
  const page = await openGame(browser, base, 'events&stage=0&input-mode=1');
  await waitForTurn(page);
  fs.mkdirSync(shotDir, { recursive: true });
  const png = await page.screenshot({ path: path.join(shotDir, 'stage0.png') });
  await page.close();
  const img = decodePng(Buffer.from(png));
  if (img.width !== PHONE.width * PHONE.deviceScaleFactor) throw new Error(`screenshot ${img.width} px wide: not at the device's pixel ratio`);
  // The pitch's green below the kicker; the attackers' blue shirts (darker than the sky) where
  // the kicker and the next attacker stand; the stage label at the top and the power gauge's
  // dark bar at the bottom (empty before the first kick).
  const green = share(img, [0, 0.84, 1, 0.9], (r, g, b) => g > r + 20 && g > b + 20);
  const kicker = share(img, [0.45, 0.7, 0.7, 0.82], (r, g, b) => b > 170 && r < 80 && g < 130);
  const receiver = share(img, [0.35, 0.44, 0.55, 0.56], (r, g, b) => b > 170 && r < 80 && g < 130);
  const label = share(img, [0.2, 0.02, 0.8, 0.08], (r, g, b) => r > 220 && g > 220 && b > 220);
  const gauge = share(img, [0.23, 0.91, 0.77, 0.935], (r, g, b) => r < 70 && g < 90 && b < 80 && g > r);
  console.log(`  pitch ${green.toFixed(3)}, kicker ${kicker.toFixed(3)}, receiver ${receiver.toFixed(4)}, label ${label.toFixed(3)}, gauge ${gauge.toFixed(3)}`);
  if (green < 0.6) throw new Error('no pitch below the kicker');
  if (kicker < 0.02) throw new Error('no kicker in a blue shirt at the bottom middle');
  if (receiver < 0.002) throw new Error('no second attacker up the pitch');
  if (label < 0.01) throw new Error('no stage label at the top');
  if (gauge < 0.1) throw new Error('no power gauge at the bottom');
});

/// Makes the page look hidden (or visible again) to its scripts and tells it, as a browser does
/// when the player switches tabs; the frames keep coming, so only the game's own pause stops time.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

/// Game time and the page's clock (seconds) after `ms` of real time.
async function clocksAfter(page, ms) {
  await new Promise((r) => setTimeout(r, ms));
  return page.evaluate(() => ({ game: Module._strike_game_time(), real: performance.now() / 1000 }));
}

test('hiding the tab pauses the game and showing it resumes', async ({ browser, base }) => {
  const page = await openGame(browser, base, 'events&stage=0&input-mode=1');
  await waitForTurn(page);
  const running0 = await clocksAfter(page, 0), running1 = await clocksAfter(page, 1000);
  await setHidden(page, true);
  const hidden0 = await clocksAfter(page, 0), hidden1 = await clocksAfter(page, 1500);
  const looksHidden = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(document.hidden))));
  await setHidden(page, false);
  const shown0 = await clocksAfter(page, 0), shown1 = await clocksAfter(page, 1000);
  await page.close();
  const ran = (a, b) => (b.game - a.game).toFixed(3) + ' s game in ' + (b.real - a.real).toFixed(3) + ' s';
  console.log(`  running ${ran(running0, running1)}, hidden ${ran(hidden0, hidden1)}, shown again ${ran(shown0, shown1)}`);
  if (!looksHidden) throw new Error('the page did not look hidden to its scripts');
  if (running1.game - running0.game < 0.3) throw new Error('game time hardly ran before the tab was hidden');
  if (hidden1.game !== hidden0.game) throw new Error('game time ran while the tab was hidden');
  const resumed = shown1.game - shown0.game, real = shown1.real - shown0.real;
  if (resumed < 0.3) throw new Error('game time did not resume when the tab was shown');
  // The first frame after is a nominal step: the hidden time (capped at a third of a second per
  // frame) does not come back as one long frame. The reads fall between frames, so a slow machine's
  // frame of slack is allowed.
  if (resumed > real + 0.2) throw new Error(`game time jumped on resume: ${resumed.toFixed(3)} s in ${real.toFixed(3)} s`);
});

test('a fixed-step run gives the desktop events frame for frame', async ({ browser, base }) => {
  // Headless in both: no drawing, 1/60 s steps, the autoplayer; the same content and code must
  // reach the same moments on the same frames.
  const desktop = process.env.STRIKE_DESKTOP_BINARY;
  if (!desktop) throw new Error('STRIKE_DESKTOP_BINARY (the desktop strikeline) is not set');
  const { execFileSync } = await import('node:child_process');
  const dir = fs.mkdtempSync(path.join(shotDir, '..', 'web-desktop-'));
  execFileSync(desktop, ['--headless', '--autoplay', '--frames', '800', '--content', process.env.STRIKE_CONTENT_DIR,
                         '--data-dir', path.join(dir, 'data'), '--events', path.join(dir, 'events.jsonl')], { stdio: 'ignore' });
  const want = fs.readFileSync(path.join(dir, 'events.jsonl'), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  fs.rmSync(dir, { recursive: true, force: true });
  const context = await browser.createBrowserContext();
  const page = await openGame(context, base, 'headless&autoplay&frames=800&events');
  await page.waitForFunction(() => window.strikeExit !== null, { timeout: 120000, polling: 250 });
  const got = await page.evaluate(() => ({ events: window.strikeEvents, exit: window.strikeExit }));
  await context.close();
  const key = (e) => JSON.stringify(Object.keys(e).sort().map((k) => [k, e[k]]));
  console.log(`  ${want.length} desktop events, ${got.events.length} in the browser, exit ${got.exit}`);
  if (got.exit !== 0) throw new Error('the browser run ended with ' + got.exit);
  if (!want.some((e) => e.event === 'goal')) throw new Error('the desktop reference run scored no goal');
  for (let i = 0; i < Math.max(want.length, got.events.length); ++i)
    if (!want[i] || !got.events[i] || key(want[i]) !== key(got.events[i]))
      throw new Error(`event ${i} differs: desktop ${JSON.stringify(want[i])}, browser ${JSON.stringify(got.events[i])}`);
});

const server = await serve(webDir);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-dev-shm-usage'],
});
let passed = 0, failed = 0;
for (const c of cases) {
  const start = Date.now();
  try {
    await c.fn({ browser, base });
    ++passed;
    console.log(`ok   ${c.name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${c.name}: ${e.message}`);
  }
}
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
