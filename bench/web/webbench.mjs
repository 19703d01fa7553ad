// Browser benchmark of the web build (not a test: it prints figures and judges nothing).
//
//   node bench/web/webbench.mjs [WEB_DIR]      (default: build/web; run tests/web's npm ci first)
//
// Prints, for a phone of 390 x 844 CSS pixels at a device pixel ratio of 3 in headless chromium:
//   - the bytes of each downloaded file raw, gzip and brotli;
//   - navigation to the first frame and to the title, on localhost and over a 1.6 Mbps link;
//   - frames per second of the bare page (a WebGL 2 canvas cleared every frame, the same size)
//     and of the game's autoplay at fixed scene ratios and the automatic one, measured in turns
//     in the same browser.
// STRIKE_BENCH_RUNS (default 3) sets the repeats; STRIKE_BENCH_SECONDS (default 6) each fps run;
// STRIKE_BENCH_RATIOS (default full,2,1,auto) the scene ratios played; STRIKE_BENCH_NAVIGATION=0
// leaves the navigation timings out.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const REPO = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const puppeteer = createRequire(path.join(REPO, 'tests', 'web', 'package.json'))('puppeteer-core');
const webDir = path.resolve(process.argv[2] || path.join(REPO, 'build', 'web'));
const RUNS = Number(process.env.STRIKE_BENCH_RUNS || 3);
const SECONDS = Number(process.env.STRIKE_BENCH_SECONDS || 6);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SLOW_LINK = { offline: false, latency: 40, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

function serve(dir) {
  const child = spawn('python3', [path.join(REPO, 'scripts', 'webserve.py'), dir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.stdout.on('data', (chunk) => {
      const m = /on port (\d+)/.exec(chunk.toString());
      if (m) resolve({ base: `http://127.0.0.1:${m[1]}`, stop: () => child.kill() });
    });
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (n) => (n / 1e6).toFixed(2).padStart(6) + ' MB';

function sizes() {
  console.log('download sizes (raw / gzip / brotli):');
  const total = [0, 0, 0];
  for (const name of ['index.html', 'strikeline.js', 'strikeline.wasm', 'strikeline.data']) {
    const row = ['', '.gz', '.br'].map((suffix) => {
      const file = path.join(webDir, name + suffix);
      return fs.existsSync(file) ? fs.statSync(file).size : NaN;
    });
    row.forEach((n, i) => { total[i] += n; });
    console.log(`  ${name.padEnd(16)} ${row.map(mb).join(' ')}`);
  }
  console.log(`  ${'total'.padEnd(16)} ${total.map(mb).join(' ')}`);
}

/// Seconds from the start of navigation to the first frame and to the title screen, in a fresh
/// context (no cache, no service worker).
async function navigation(browser, base, link) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (link) await cdp.send('Network.emulateNetworkConditions', link);
  await page.goto(`${base}/?events`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.strikeReady === true, { timeout: 180000, polling: 20 });
  const first = await page.evaluate(() => performance.now() / 1000);
  await page.waitForFunction(() => window.strikeEvents.some((e) => e.event === 'title_shown'), { timeout: 180000, polling: 20 });
  const title = await page.evaluate(() => performance.now() / 1000);
  await context.close();
  return { first, title };
}

/// Frames per second of the bare page: a full-size WebGL 2 canvas cleared every animation frame.
async function bareFps(browser, base) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE });
  await page.goto(`${base}/manifest.webmanifest`);  // any page of the same origin and size
  const fps = await page.evaluate(async (seconds) => {
    document.documentElement.innerHTML = '<body style="margin:0"><canvas style="display:block;width:100vw;height:100vh"></canvas></body>';
    const canvas = document.querySelector('canvas');
    canvas.width = Math.round(innerWidth * devicePixelRatio);
    canvas.height = Math.round(innerHeight * devicePixelRatio);
    const gl = canvas.getContext('webgl2', { antialias: false });
    let n = 0, t = 0;
    return new Promise((resolve) => {
      const start = performance.now();
      const frame = () => {
        gl.clearColor(t = (t + 0.01) % 1, 0.5, 0.2, 1);
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        ++n;
        if (performance.now() - start < seconds * 1000) requestAnimationFrame(frame);
        else resolve(n / ((performance.now() - start) / 1000));
      };
      requestAnimationFrame(frame);
    });
  }, SECONDS);
  await page.close();
  return fps;
}

/// Frames per second of the game's autoplay on stage 1 once the stage is set up, with the scene
/// ratio of `ratio` (auto, full or a number); also the ratio it ended at.
async function gameFps(browser, base, ratio) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
  await page.goto(`${base}/?events&autoplay&stage=0&scene-ratio=${ratio}`);
  await page.waitForFunction(() => window.strikeEvents.some((e) => e.event === 'stage_set_up'), { timeout: 120000, polling: 50 });
  const fps = await page.evaluate((seconds) => new Promise((resolve) => {
    const start = performance.now();
    let n = 0;
    const frame = () => {
      ++n;
      if (performance.now() - start < seconds * 1000) requestAnimationFrame(frame);
      else resolve(n / ((performance.now() - start) / 1000));
    };
    requestAnimationFrame(frame);
  }), SECONDS);
  const ratios = await page.evaluate(() => window.strikeEvents.filter((e) => e.event === 'scene_ratio').map((e) => e.ratio));
  await page.close();
  return { fps, ratios };
}

sizes();
const server = await serve(webDir);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-dev-shm-usage'],
});
try {
  for (const [label, link] of process.env.STRIKE_BENCH_NAVIGATION === '0' ? [] : [['localhost', null], ['1.6 Mbps', SLOW_LINK]]) {
    const runs = [];
    for (let i = 0; i < (link ? 1 : RUNS); ++i) runs.push(await navigation(browser, base(), link));
    console.log(`navigation (${label}, ${runs.length} run${runs.length > 1 ? 's' : ''}, median): first frame ` +
                `${median(runs.map((r) => r.first)).toFixed(2)} s, title ${median(runs.map((r) => r.title)).toFixed(2)} s ` +
                '(the logo shows for 5 s of it)');
  }
  const configs = ['bare', ...(process.env.STRIKE_BENCH_RATIOS || 'full,2,1,auto').split(',')];
  const results = Object.fromEntries(configs.map((c) => [c, []]));
  const ended = {};
  for (let i = 0; i < RUNS; ++i)
    for (const c of configs) {
      if (c === 'bare') { results[c].push(await bareFps(browser, base())); continue; }
      const r = await gameFps(browser, base(), c);
      results[c].push(r.fps);
      ended[c] = r.ratios;
    }
  console.log(`frames per second at ${PHONE.width}x${PHONE.height}x${PHONE.deviceScaleFactor}, ${SECONDS} s each, median of ${RUNS} (runs in turns):`);
  for (const c of configs) {
    const what = c === 'bare' ? 'bare WebGL 2 page' : c === 'auto' ? 'game, scene ratio auto' : `game, scene ratio ${c}`;
    const steps = ended[c] && ended[c].length ? ` (scene ratio ${ended[c].join(' -> ')})` : '';
    console.log(`  ${what.padEnd(26)} ${median(results[c]).toFixed(1).padStart(5)}  [${results[c].map((f) => f.toFixed(1)).join(', ')}]${steps}`);
  }
} finally {
  await browser.close();
  server.stop();
}

function base() { return server.base; }
