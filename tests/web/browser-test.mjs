// Browser tests of the web build: serves build/web through the project's own server
// (scripts/webserve.py), drives Debian's chromium through puppeteer-core in phone and tablet
// viewports with touch, and checks what a player would see and hear.
//
//   node tests/web/browser-test.mjs [WEB_DIR]      (default: build/web)
//
// Prints one line per case and "N passed, N failed" at the end; exits 1 on any failure. Each
// failure names what broke.
import { spawn, execFileSync } from 'node:child_process';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { faultCases } from './fault-cases.mjs';

const webDir = path.resolve(process.argv[2] || 'build/web');
const shotDir = process.env.STRIKE_WEB_SHOTS || path.join(webDir, '..', 'web-shots');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Two phones and a tablet, each held upright and sideways.
const LAYOUTS = [
  { name: 'phone 390x844', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: 'phone 412x915', width: 412, height: 915, deviceScaleFactor: 2.625 },
  { name: 'tablet 820x1180', width: 820, height: 1180, deviceScaleFactor: 2 },
].flatMap((l) => [
  { ...l, name: l.name + ' portrait', isMobile: true, hasTouch: true },
  { ...l, name: l.name + ' landscape', width: l.height, height: l.width, isMobile: true, hasTouch: true, isLandscape: true },
]);
const REPO = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');

/// Starts the project's server on a free port; resolves to { base, stop }.
function serve(dir) {
  const child = spawn('python3', [path.join(REPO, 'scripts', 'webserve.py'), dir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('the web server ended with ' + code)));
    child.stdout.on('data', (chunk) => {
      const m = /on port (\d+)/.exec(chunk.toString());
      if (m) resolve({ base: `http://127.0.0.1:${m[1]}`, stop: () => new Promise((r) => { child.removeAllListeners('exit'); child.on('exit', r); child.kill(); }) });
    });
  });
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

async function openGame(browser, base, query, viewport = PHONE, beforeLoad = null) {
  const page = await browser.newPage();  // a browser context's pages share its saved data
  await page.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
  page.on('pageerror', (e) => console.log('  page error: ' + e.message));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(`${base}/?${query}`);
  return page;
}

/// The first of the game's moments of `kind` (whose JSON holds `extra`, when given).
async function waitForEvent(page, kind, timeoutMs, extra = '') {
  const find = (k, x) => window.strikeEvents.find((e) => e.event === k && (!x || JSON.stringify(e).includes(x)));
  await page.waitForFunction(find, { timeout: timeoutMs, polling: 100 }, kind, extra);
  return page.evaluate(find, kind, extra);
}

/// Waits for `promise`; a timeout becomes an error that says what never happened.
async function expect(what, promise) {
  try {
    return await promise;
  } catch (e) {
    throw new Error(what + (/exceeded|timeout/i.test(e.message) ? '' : ': ' + e.message.split('\n')[0]));
  }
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
  await cdp.detach();
}

/// A drag of the press-and-drag control (input mode 1) from the lower middle of the screen:
/// sideways turns by `heading` degrees (60 at half the screen's width), up or down sets the power
/// (0.5 where the press began, 0.6 of the screen's height for the whole range).
function aimDrag(page, viewport, heading, power) {
  const from = [viewport.width * 0.5, viewport.height * 0.7];
  const to = [from[0] + heading / 60 * viewport.width * 0.5, from[1] + (power - 0.5) * 0.6 * viewport.height];
  return touchDrag(page, from, to, 6);
}

/// The first receiver of a pass after the drag ("lost" when a defender took it, "none" when the
/// ball went nowhere in `timeoutMs`).
async function firstReceiver(page, timeoutMs = 30000) {
  try {
    await page.waitForFunction(() => window.strikeEvents.some((e) => e.event === 'pass_received' || e.event === 'game_over'),
                               { timeout: timeoutMs, polling: 100 });
  } catch (e) {
    return 'none';
  }
  return page.evaluate(() => {
    const e = window.strikeEvents.find((x) => x.event === 'pass_received' || x.event === 'game_over');
    return e.event === 'pass_received' ? e.receiver : 'lost';
  });
}

/// The first frame is on screen (the page's own "strikeready").
async function waitForReady(page, timeoutMs = 60000) {
  await expect('the game showed no first frame', page.waitForFunction(() => window.strikeReady === true, { timeout: timeoutMs, polling: 100 }));
}

/// The game takes a press as the start of its `turn`-th turn (its "turn_ready" report).
async function waitForTurn(page, turn = 1) {
  await expect(`turn ${turn} never became ready`, page.waitForFunction(
    (n) => window.strikeEvents.filter((e) => e.event === 'turn_ready').length >= n, { timeout: 60000, polling: 100 }, turn));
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

test('a touch drag passes to the second attacker', async ({ browser, base }) => {
  // Input mode 1: press at the centre, drag a little down, release: a medium pass.
  const page = await openGame(browser, base, 'events&stage=0&input-mode=1');
  await waitForTurn(page);
  await touchDrag(page, [180, 448], [180, 466], 8);
  const pass = await waitForEvent(page, 'pass_received', 30000);
  await page.close();
  if (pass.receiver !== 'A2') throw new Error('the ball reached ' + pass.receiver);
});

// Stage 3 (index 2): the first team-mate stands to the kicker's left, the second to his right.
// A drag to the left must pass to the left one and a drag to the right to the right one, on
// every screen: a mirrored, shifted or wrongly scaled touch mapping sends one of them elsewhere.
test('left and right drags reach the team-mates on those sides, in every layout', async ({ browser, base }) => {
  const wrong = [];
  for (const layout of LAYOUTS) {
    if (Math.min(layout.width, layout.height) < 563 && layout.isLandscape) {
      // A phone turned sideways (its short side below 563 points, where the column's buttons would
      // be under 44) shows the notice to turn it upright, and play waits.
      const page = await openGame(browser, base, 'events&stage=2&input-mode=1', layout);
      await expect(`${layout.name}: no notice to turn the phone upright`, waitForEvent(page, 'turn_upright', 60000, '"shown":true'));
      await page.close();
      console.log(`  ${layout.name}: asks to be turned upright`);
      continue;
    }
    const got = {};
    for (const [side, heading, want] of [['left', -25, 'A2'], ['right', 30, 'A3']]) {
      const page = await openGame(browser, base, 'events&stage=2&input-mode=1', layout);
      await waitForTurn(page);
      await aimDrag(page, layout, heading, 0.4);
      got[side] = await firstReceiver(page);
      await page.close();
      if (got[side] !== want) wrong.push(`${layout.name}: a ${side} drag reached ${got[side]}, not ${want}`);
    }
    console.log(`  ${layout.name}: left ${got.left}, right ${got.right}`);
  }
  if (wrong.length) throw new Error(wrong.join('; '));
});

test('a save survives a reload', async ({ browser, base }) => {
  // A context of its own starts with no saved data: the first run writes a new save file (a
  // fresh IV each time), the reload must find that same file and read it, not write another.
  const context = await browser.createBrowserContext();
  const page = await openGame(context, base, 'events&stage=0');
  await expect('the first run never stored its save', page.waitForFunction(() => (window.strikeSaves || 0) > 0, { timeout: 60000 }));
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
  // the kicker and the next attacker stand (the start view turns toward the goal, so he stands
  // right of the middle); the stage label at the top and under it the power gauge's dark bar
  // over the sky (empty before the first kick).
  const green = share(img, [0, 0.84, 1, 0.9], (r, g, b) => g > r + 20 && g > b + 20);
  const shirt = (r, g, b) => b > 120 && r < 40 && b > g + 40;  // lit or shaded, never the sky's paler blue
  const kicker = share(img, [0.45, 0.7, 0.7, 0.82], shirt);
  const receiver = share(img, [0.4, 0.42, 0.75, 0.56], shirt);
  const label = share(img, [0.2, 0.02, 0.8, 0.08], (r, g, b) => r > 220 && g > 220 && b > 220);
  const gauge = share(img, [0.23, 0.11, 0.77, 0.15], (r, g, b) => r < 70 && g < 90 && b < 110 && g > r);
  console.log(`  pitch ${green.toFixed(3)}, kicker ${kicker.toFixed(3)}, receiver ${receiver.toFixed(4)}, label ${label.toFixed(3)}, gauge ${gauge.toFixed(3)}`);
  if (green < 0.6) throw new Error('no pitch below the kicker');
  if (kicker < 0.02) throw new Error('no kicker in a blue shirt at the bottom middle');
  if (receiver < 0.002) throw new Error('no second attacker up the pitch');
  if (label < 0.01) throw new Error('no stage label at the top');
  if (gauge < 0.1) throw new Error('no power gauge under the stage label');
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

/// The state and clock of the game's sound output (SDL's AudioContext), or null before it opens.
function audioState(page) {
  return page.evaluate(() => {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    return ctx ? { state: ctx.state, time: ctx.currentTime } : null;
  });
}

async function waitForAudio(page, state, timeoutMs) {
  try {
    await page.waitForFunction((s) => { const c = window.Module && Module.SDL2 && Module.SDL2.audioContext; return c && c.state === s; },
                               { timeout: timeoutMs, polling: 50 }, state);
    return true;
  } catch (e) {
    return false;
  }
}

test('hiding the tab pauses the game and silences it; showing it resumes both', async ({ browser, base }) => {
  const page = await openGame(browser, base, 'events&stage=0&input-mode=1');
  await waitForTurn(page);
  await page.keyboard.press('Shift');  // a gesture: the sound may start
  const sounding = await waitForAudio(page, 'running', 5000);
  const running0 = await clocksAfter(page, 0), running1 = await clocksAfter(page, 1000);
  await setHidden(page, true);
  const silenced = await waitForAudio(page, 'suspended', 2000);
  const hidden0 = await clocksAfter(page, 0), audio0 = await audioState(page);
  const hidden1 = await clocksAfter(page, 1500), audio1 = await audioState(page);
  const looksHidden = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(document.hidden))));
  await setHidden(page, false);
  const resounding = await waitForAudio(page, 'running', 2000);
  const shown0 = await clocksAfter(page, 0), shown1 = await clocksAfter(page, 1000);
  await page.close();
  const ran = (a, b) => (b.game - a.game).toFixed(3) + ' s game in ' + (b.real - a.real).toFixed(3) + ' s';
  console.log(`  running ${ran(running0, running1)}, hidden ${ran(hidden0, hidden1)}, shown again ${ran(shown0, shown1)}`);
  if (!sounding) throw new Error('the sound did not start after a key press');
  if (!looksHidden) throw new Error('the page did not look hidden to its scripts');
  if (running1.game - running0.game < 0.3) throw new Error('game time hardly ran before the tab was hidden');
  if (!silenced) throw new Error('the sound kept playing in the hidden tab (its AudioContext was not suspended)');
  if (audio1.time !== audio0.time) throw new Error('the sound clock ran while the tab was hidden');
  if (hidden1.game !== hidden0.game) throw new Error('game time ran while the tab was hidden');
  if (!resounding) throw new Error('the sound did not resume when the tab was shown');
  const resumed = shown1.game - shown0.game, real = shown1.real - shown0.real;
  if (resumed < 0.3) throw new Error('game time did not resume when the tab was shown');
  // The first frame after is a nominal step: the hidden time (capped at a third of a second per
  // frame) does not come back as one long frame. The reads fall between frames, so a slow machine's
  // frame of slack is allowed.
  if (resumed > real + 0.2) throw new Error(`game time jumped on resume: ${resumed.toFixed(3)} s in ${real.toFixed(3)} s`);
});

// A phone browser that lets sound start only inside a touchend (not touchstart, pointerdown or
// a cancelled mouse emulation): a finger's tap must start the game's sound.
test('the sound starts after a tap where only touchend may start it', async ({ browser, base }) => {
  const page = await openGame(browser, base, 'events&scene=Title', PHONE, () => {
    // A new context starts suspended; resume() works only while a touchend is dispatched.
    const Real = window.AudioContext, resume = Real.prototype.resume;
    window.strikeResumeTries = [];
    window.AudioContext = function (...args) {
      const ctx = new Real(...args);
      ctx.suspend();
      return ctx;
    };
    window.AudioContext.prototype = Real.prototype;
    Real.prototype.resume = function () {
      const type = window.event ? window.event.type : 'none';
      window.strikeResumeTries.push(type);
      return type === 'touchend' ? resume.call(this) : Promise.resolve();
    };
  });
  await waitForReady(page);
  await page.waitForFunction(() => window.Module && Module.SDL2 && Module.SDL2.audioContext, { timeout: 20000, polling: 50 });
  await waitForAudio(page, 'suspended', 2000);
  const before = await audioState(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 20, y: 20, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const running = await waitForAudio(page, 'running', 3000);
  const t0 = await audioState(page);
  await new Promise((r) => setTimeout(r, 500));
  const t1 = await audioState(page);
  const tries = await page.evaluate(() => window.strikeResumeTries);
  await page.close();
  console.log(`  before the tap ${before.state}; resumes tried in: ${tries.join(', ') || 'none'}; then ${t1.state}`);
  if (before.state !== 'suspended') throw new Error(`the sound was ${before.state} before any gesture: the policy under test did not hold`);
  if (!running) throw new Error('the sound did not start after a tap (no resume inside touchend)');
  if (!(t1.time > t0.time)) throw new Error('the sound clock did not advance after the tap');
});

// Full screen and portrait: the first tap of a finger asks for both, once; a browser that refuses
// either leaves the game playing with no error on the page.
test('the first tap asks for full screen and portrait, and a refusal is quiet', async ({ browser, base }) => {
  const wrong = [];
  for (const refuse of [false, true]) {
    const shim = (no) => {
      window.strikeAsked = [];
      const answer = (what) => { window.strikeAsked.push(what); return no ? Promise.reject(new DOMException('refused', 'NotAllowedError')) : Promise.resolve(); };
      Element.prototype.requestFullscreen = function (options) { return answer('fullscreen ' + ((options || {}).navigationUI || '')); };
      if (screen.orientation) screen.orientation.lock = (o) => answer('lock ' + o);
    };
    const page = await openGame(browser, base, 'events&stage=0&input-mode=1', PHONE, `(${shim})(${refuse})`);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await waitForTurn(page);
    for (let tap = 0; tap < 2; ++tap) {
      await touchDrag(page, [20, 20], [20, 20], 0);
      await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
    }
    const asked = await page.evaluate(() => window.strikeAsked);
    const t0 = await clocksAfter(page, 0), t1 = await clocksAfter(page, 500);
    await page.close();
    const label = refuse ? 'refused' : 'allowed';
    console.log(`  ${label}: asked ${asked.join(', ') || 'nothing'}; game time ${(t1.game - t0.game).toFixed(2)} s in 0.5 s`);
    const want = refuse ? ['fullscreen hide'] : ['fullscreen hide', 'lock portrait'];
    if (JSON.stringify(asked) !== JSON.stringify(want)) wrong.push(`${label}: two taps asked ${JSON.stringify(asked)}, not ${JSON.stringify(want)}`);
    if (errors.length) wrong.push(`${label}: the page reported ${errors.join('; ')}`);
    if (!(t1.game - t0.game > 0.2)) wrong.push(`${label}: the game stopped after the taps`);
  }
  if (wrong.length) throw new Error(wrong.join('; '));
});

// With the scene ratio picked to hold the frame budget, the scene's own resolution starts at a
// pixel ratio of 2 at most on a phone of ratio 3, while the canvas (and with it the UI) keeps
// every device pixel.
test('the scene starts at pixel ratio 2 at most and the canvas keeps the device pixels', async ({ browser, base }) => {
  const phone = LAYOUTS[0];
  const page = await openGame(browser, base, 'events&stage=0&input-mode=1&scene-ratio=auto', phone);
  await waitForTurn(page);
  const got = await page.evaluate(() => ({
    canvas: Module.canvas.width, css: Module.canvas.getBoundingClientRect().width,
    ratios: window.strikeEvents.filter((e) => e.event === 'scene_ratio'),
  }));
  await page.close();
  console.log(`  canvas ${got.canvas} px over ${got.css} CSS px; scene ratio ${got.ratios.map((e) => e.ratio).join(' -> ') || 'never reported'}`);
  if (got.canvas !== Math.round(phone.width * phone.deviceScaleFactor)) throw new Error(`the canvas is ${got.canvas} px wide, not the device's ${phone.width * phone.deviceScaleFactor}`);
  if (!got.ratios.length) throw new Error('the game never reported its scene ratio');
  if (!(got.ratios[0].ratio <= 2)) throw new Error(`the scene started at pixel ratio ${got.ratios[0].ratio}, above 2`);
  if (got.ratios[0].screen !== phone.deviceScaleFactor) throw new Error(`the game took the screen for ratio ${got.ratios[0].screen}, not ${phone.deviceScaleFactor}`);
});

/// Calls of navigator.vibrate while the autoplayer plays stage 1 to its goal, each with the
/// number of the game's moments seen by then.
async function vibrationsToGoal(context, base) {
  const page = await openGame(context, base, 'events&autoplay&stage=0', PHONE, () => {
    window.strikeVibrations = [];
    navigator.vibrate = (pattern) => { window.strikeVibrations.push({ pattern, seen: window.strikeEvents ? window.strikeEvents.length : 0 }); return true; };
  });
  const goal = await expect('the autoplayer scored no goal', waitForEvent(page, 'goal', 120000));
  const got = await page.evaluate(() => ({ calls: window.strikeVibrations, events: window.strikeEvents }));
  await page.close();
  return { ...got, goalIndex: got.events.indexOf(got.events.find((e) => e.event === 'goal' && e.frame === goal.frame)) };
}

test('the phone vibrates at a goal with vibration on, and not with it off', async ({ browser, base }) => {
  const savetool = process.env.STRIKE_SAVETOOL;
  if (!savetool) throw new Error('STRIKE_SAVETOOL (the desktop save tool) is not set');
  const context = await browser.createBrowserContext();
  const on = await vibrationsToGoal(context, base);
  // The goal's pulse comes in the goal's frame: after every earlier moment, before the goal's
  // own report (the haptic report of that frame comes between).
  const atGoal = on.calls.filter((c) => c.seen >= on.goalIndex - 3 && c.seen <= on.goalIndex);
  // Vibration off, as the settings screen stores it, in this context's save; then the same play.
  const page = await openGame(context, base, 'events&stage=0');
  await waitForEvent(page, 'stage_set_up', 60000);  // the save of the first run has been read
  const file = '/persist/strikeline/where.bytes';
  const saved = path.join(shotDir, 'vibration-save.bytes');
  fs.mkdirSync(shotDir, { recursive: true });
  fs.writeFileSync(saved, Buffer.from(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file)));
  execFileSync(savetool, ['--project', path.join(REPO, 'content', 'project.json'), 'set', saved, 'settings.haptics', '0']);
  await page.evaluate((f, bytes) => new Promise((resolve, reject) => {
    Module.FS.writeFile(f, new Uint8Array(bytes));
    Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }), file, Array.from(fs.readFileSync(saved)));
  await page.close();
  const off = await vibrationsToGoal(context, base);
  await context.close();
  console.log(`  on: ${on.calls.length} pulses (${on.calls.map((c) => c.pattern).join(', ')}); off: ${off.calls.length}`);
  if (!on.calls.length) throw new Error('navigator.vibrate was never called with vibration on');
  if (!atGoal.length) throw new Error('no pulse at the goal with vibration on');
  if (off.calls.length) throw new Error(`navigator.vibrate was called ${off.calls.length} times with vibration off`);
  if (off.goalIndex < 0) throw new Error('the game with vibration off scored no goal');
});

test('a fixed-step run gives the desktop events frame for frame', async ({ browser, base }) => {
  // Headless in both: no drawing, 1/60 s steps, the autoplayer; the same content and code must
  // reach the same moments on the same frames.
  const desktop = process.env.STRIKE_DESKTOP_BINARY;
  if (!desktop) throw new Error('STRIKE_DESKTOP_BINARY (the desktop strikeline) is not set');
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

/// Gold pixels (the stage map's ring and won stars) of a region, as a share of it.
const gold = (img, box) => share(img, box, (r, g, b) => r > 200 && g > 150 && g < 230 && b < 110);

/// The box (fractions of the image) around the gold pixels below the header: the ring of the
/// next stage to play.
function goldRing(img) {
  let x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  for (let y = Math.floor(img.height * 0.15); y < img.height; ++y)
    for (let x = 0; x < img.width; ++x) {
      const i = (y * img.width + x) * 4, [r, g, b] = [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]];
      if (r > 200 && g > 150 && g < 230 && b < 110) {
        x0 = Math.min(x0, x / img.width); x1 = Math.max(x1, x / img.width);
        y0 = Math.min(y0, y / img.height); y1 = Math.max(y1, y / img.height);
      }
    }
  return x1 > x0 ? [x0, y0, x1, y1] : null;
}

/// A screenshot of the stage map once it has faded in (the game's analytics report of opening
/// it, then the reveal's half second).
async function stageMap(context, base, name) {
  const page = await openGame(context, base, 'events&scene=StageSelect');
  const opened = await expect('the stage map did not open', waitForEvent(page, 'analytics', 60000, 'stage_select_opened'));
  await page.evaluate(() => new Promise((r) => setTimeout(r, 800)));
  const png = await page.screenshot({ path: path.join(shotDir, name) });
  await page.close();
  return { opened, img: decodePng(Buffer.from(png)) };
}

test('stage 1 cleared by touch shows its stars and stage 2 open after a reload', async ({ browser, base }) => {
  const savetool = process.env.STRIKE_SAVETOOL;
  if (!savetool) throw new Error('STRIKE_SAVETOOL (the desktop save tool) is not set');
  fs.mkdirSync(shotDir, { recursive: true });
  const context = await browser.createBrowserContext();
  const fresh = await stageMap(context, base, 'map-fresh.png');
  const ring = goldRing(fresh.img);
  if (!ring) throw new Error('a fresh stage map rings no stage in gold');
  // The stored solution's two moves, in fractions of the screen: a straight pass, then the shot.
  const page = await openGame(context, base, 'events&stage=0&input-mode=1');
  await waitForTurn(page, 1);
  await touchDrag(page, [PHONE.width * 0.5, PHONE.height * 0.7], [PHONE.width * 0.5, PHONE.height * 0.76], 6);
  const pass = await firstReceiver(page);
  if (pass !== 'A2') throw new Error(`the first pass of stage 1 reached ${pass}, not A2`);
  await waitForTurn(page, 2);
  await touchDrag(page, [PHONE.width * 0.5, PHONE.height * 0.7], [PHONE.width * 0.575, PHONE.height * 0.4], 6);
  const cleared = await expect('the shot did not clear stage 1', waitForEvent(page, 'stage_cleared', 30000));
  await expect('the cleared stage was never stored', page.waitForFunction(() => (window.strikeSaves || 0) > 0, { timeout: 30000 }));
  const bytes = await page.evaluate(() => Array.from(Module.FS.readFile('/persist/strikeline/where.bytes')));
  await page.close();
  const saved = path.join(shotDir, 'cleared-save.bytes');
  fs.writeFileSync(saved, Buffer.from(bytes));
  const entries = Object.fromEntries(execFileSync(savetool, ['--project', path.join(REPO, 'content', 'project.json'), 'dump', saved])
    .toString().trim().split('\n').map((l) => l.split('=')));
  const after = await stageMap(context, base, 'map-cleared.png');
  await context.close();
  const tile = ring, width = tile[2] - tile[0];
  const inner = [tile[0] + width * 0.15, tile[1] + (tile[3] - tile[1]) * 0.15, tile[2] - width * 0.15, tile[3] - (tile[3] - tile[1]) * 0.15];
  const next = [tile[2], tile[1], Math.min(1, tile[2] + width * 1.2), tile[3]];
  const shares = { starsBefore: gold(fresh.img, inner), starsAfter: gold(after.img, inner), nextBefore: gold(fresh.img, next), nextAfter: gold(after.img, next) };
  console.log(`  cleared with ${cleared.stars} stars; save ${JSON.stringify(entries)};` +
              ` gold on tile 1 ${shares.starsBefore.toFixed(3)} -> ${shares.starsAfter.toFixed(3)}, beside it ${shares.nextBefore.toFixed(3)} -> ${shares.nextAfter.toFixed(3)}`);
  if (!(cleared.stars >= 1)) throw new Error('the clear screen gave no stars');
  if (entries['progress.unlocked'] !== '2') throw new Error(`the save unlocks ${entries['progress.unlocked']} stages, not 2`);
  if (entries['progress.stars.0'] !== String(cleared.stars)) throw new Error(`the save holds ${entries['progress.stars.0']} stars for stage 1, not ${cleared.stars}`);
  const report = JSON.stringify(after.opened);
  if (!report.includes('"unlocked":"2"') || !report.includes(`"stars":"${cleared.stars}"`)) throw new Error('the reloaded stage map opened with ' + report);
  if (!(shares.starsAfter > 0.01 && shares.starsAfter > 4 * shares.starsBefore)) throw new Error('the reloaded stage map shows no gold stars on stage 1');
  if (!(shares.nextAfter > 0.01 && shares.nextAfter > 4 * shares.nextBefore)) throw new Error('the reloaded stage map does not ring stage 2 as the next to play');
});

// Every menu, in English and in Japanese (the browser's preferred language, as on a phone set to
// it): the game reports each character its font lacks, and none may be lacking.
test('every menu in both languages has every glyph it shows', async ({ browser, base }) => {
  const missing = [], titles = {};
  for (const lang of ['en-US', 'ja-JP']) {
    const context = await browser.createBrowserContext();
    const prefer = (l) => {
      Object.defineProperty(navigator, 'languages', { get: () => [l, l.split('-')[0]] });
      Object.defineProperty(navigator, 'language', { get: () => l });
    };
    for (const [scene, query] of [['logo', 'scene=Logo'], ['title', 'scene=Title'], ['stage map', 'scene=StageSelect'],
                                  ['settings', 'scene=Settings'], ['stage and clear screen', 'stage=0&autoplay']]) {
      const page = await openGame(context, base, 'events&' + query, PHONE, `(${prefer})(${JSON.stringify(lang)})`);
      await waitForReady(page);
      if (query.includes('autoplay')) await expect('the autoplayer did not clear stage 1', waitForEvent(page, 'stage_cleared', 120000));
      await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));  // the screen has faded in and laid out its text
      if (scene === 'title') titles[lang] = await page.screenshot();
      const lacking = await page.evaluate(() => window.strikeEvents.filter((e) => e.event === 'glyph_missing').map((e) => e.codepoint));
      await page.close();
      if (lacking.length) missing.push(`${lang} ${scene}: ${lacking.map((c) => 'U+' + c.toString(16).toUpperCase().padStart(4, '0')).join(' ')}`);
    }
    await context.close();
  }
  if (Buffer.compare(titles['en-US'], titles['ja-JP']) === 0) throw new Error('the title looks the same in both languages: the language was not applied');
  if (missing.length) throw new Error('glyphs missing: ' + missing.join('; '));
});

/// The width and height of a PNG.
const pngSize = (buf) => ({ width: buf.readUInt32BE(16), height: buf.readUInt32BE(20) });

/// A GET through node's plain client (which decodes nothing): status, headers, body bytes.
function rawGet(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('the server sends brotli and gzip copies with the right headers', async ({ base }) => {
  const wrong = [];
  for (const [name, type] of [['strikeline.wasm', 'application/wasm'], ['strikeline.data', 'application/octet-stream'], ['index.html', 'text/html']]) {
    const raw = fs.readFileSync(path.join(webDir, name));
    for (const [accept, encoding, decode] of [['br', 'br', zlib.brotliDecompressSync], ['gzip, deflate', 'gzip', zlib.gunzipSync], ['identity', undefined, (b) => b]]) {
      const res = await rawGet(`${base}/${name}`, { 'Accept-Encoding': accept });
      if (res.headers['content-encoding'] !== encoding) wrong.push(`${name} for "${accept}": Content-Encoding ${res.headers['content-encoding']}`);
      if (!(res.headers['content-type'] || '').startsWith(type)) wrong.push(`${name}: Content-Type ${res.headers['content-type']}`);
      if (!(res.headers.vary || '').includes('Accept-Encoding')) wrong.push(`${name}: no Vary: Accept-Encoding`);
      let same = false;
      try { same = decode(res.body).equals(raw); } catch (e) { /* not in that encoding */ }
      if (!same) wrong.push(`${name} for "${accept}": the body is not the file in that encoding`);
      if (encoding && !(res.body.length < raw.length)) wrong.push(`${name} for "${accept}": not smaller than the file`);
    }
  }
  if (wrong.length) throw new Error(wrong.join('; '));
});

test('the app installs (manifest, icons, service worker) and plays offline', async ({ browser }) => {
  // A server of its own, stopped for the offline part.
  const own = await serve(webDir);
  const context = await browser.createBrowserContext();
  let stopped = false;
  try {
    const page = await openGame(context, own.base, 'events');
    await waitForReady(page);
    const installed = await page.evaluate(async () => {
      const reg = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(() => r(null), 15000))]);
      if (!reg) return null;
      const manifestLink = document.querySelector('link[rel=manifest]');
      const manifest = manifestLink ? await (await fetch(manifestLink.href)).json() : null;
      const links = Array.from(document.querySelectorAll('link[rel~=icon], link[rel=apple-touch-icon]')).map((l) => l.href);
      const cache = (await caches.keys()).filter((k) => k.startsWith('strikeline-'));
      return { scope: reg.scope, active: !!reg.active, manifest, links, cache, theme: (document.querySelector('meta[name=theme-color]') || {}).content };
    });
    if (!installed) throw new Error('no service worker became ready');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const wrong = [];
    if (!installed.manifest) wrong.push('the page links no manifest');
    const m = installed.manifest || {};
    if (!m.name || !m.short_name) wrong.push('the manifest has no name or short name');
    if (m.display !== 'fullscreen') wrong.push('the manifest shows ' + m.display + ', not fullscreen');
    if (!String(m.orientation).startsWith('portrait')) wrong.push('the manifest orientation is ' + m.orientation);
    if (!m.theme_color || !m.background_color || !installed.theme) wrong.push('no theme or background colour');
    for (const px of [192, 512]) {
      const icon = (m.icons || []).find((i) => i.sizes === `${px}x${px}`);
      if (!icon) { wrong.push(`no ${px} px icon in the manifest`); continue; }
      const buf = Buffer.from(await (await fetch(new URL(icon.src, own.base + '/').href)).arrayBuffer());
      const size = pngSize(buf);
      if (size.width !== px || size.height !== px) wrong.push(`the ${px} px icon is ${size.width}x${size.height}`);
    }
    for (const href of installed.links)
      if (!(await fetch(href)).ok) wrong.push('a linked icon is missing: ' + href);
    if (!installed.links.length) wrong.push('the page links no icon');
    if (installed.cache.length !== 1) wrong.push(`${installed.cache.length} caches of the game: ${installed.cache.join(', ')}`);
    // Offline: the server is gone; a reload with options plays from the service worker's cache.
    await own.stop();
    stopped = true;
    let offline = 'played';
    try {
      await page.goto(`${own.base}/?events&stage=0&autoplay`);
      await waitForEvent(page, 'pass_received', 60000);
    } catch (e) {
      offline = 'did not play: ' + e.message.split('\n')[0];
    }
    console.log(`  cache ${installed.cache.join(', ')}; icons ${installed.links.length} linked; offline ${offline}`);
    if (offline !== 'played') wrong.push('offline the game ' + offline);
    if (wrong.length) throw new Error(wrong.join('; '));
  } finally {
    await context.close();
    if (!stopped) await own.stop();
  }
});

// Bad addresses and damaged saved data (tests/web/fault-cases.mjs).
faultCases(test, { openGame, waitForEvent, expect });

const server = await serve(webDir);
const base = server.base;
const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  // Sound starts only after a user gesture, as on a phone.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-dev-shm-usage',
         '--autoplay-policy=user-gesture-required'],
});
const only = process.env.STRIKE_WEB_ONLY ? new RegExp(process.env.STRIKE_WEB_ONLY) : null;
let passed = 0, failed = 0;
const began = Date.now();
for (const c of cases) {
  if (only && !only.test(c.name)) continue;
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
await server.stop();
console.log(`${passed} passed, ${failed} failed in ${((Date.now() - began) / 1000).toFixed(0)} s`);
process.exit(failed ? 1 : 0);
