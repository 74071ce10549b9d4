// The browser build's figures, each beside its reference measured in the same run:
//   node bench/web_side_by_side.js [RUNS]   (after scripts/web.sh --build-only and the desktop build)
// 1. bytes transferred (gzip -9 of every file the page fetched before its first drawn frame, each
//    once: the sounds come after it) against the bare SDL page built with the same toolchain
//    (build-web/site/bare/);
// 2. navigation to the first drawn frame in headless chromium (median of RUNS fresh profiles,
//    the two pages taking turns): the game's first frame against the bare page's one cleared frame;
// 3. a rolling table's frame: the page's mean frame on its own thread while level 1's tip shot
//    rolls (?level=0&shot=35), against the desktop build's BM_DrawTableFrameSoftware;
// 4. the endless run's first table (seed 7), reached from the menu's ENDLESS: the longest frame
//    on the page's thread from the tap until the table shows, beside how long its check took.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { startServer, launchChromium } = require(path.join(__dirname, '../tests/web/page_host'));

const root = path.resolve(__dirname, '..');
const site = path.join(root, 'build-web/site');
const runs = Number(process.argv[2] || 5);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function gzipBytes(dir, files) {
  let total = 0;
  for (const f of files) total += zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
  return total;
}

async function withPage(fn) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumen-web-bench-'));
  const browser = await launchChromium(profile);
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                         userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    return await fn(page);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  // The files a page fetched (the document itself included) before the moment `at`.
  const fetchedBefore = (page, at) => page.evaluate((until) => {
    const names = new Set(['index.html']);
    for (const e of performance.getEntriesByType('resource'))
      if (e.responseEnd <= until && e.name.startsWith(location.origin))
        names.add(new URL(e.name).pathname.replace(/^\/(bare\/)?/, ''));
    return [...names];
  }, at);

  const { server, url } = await startServer(site);
  const gameFirst = [], bareFirst = [];
  let game = [], bare = [];
  try {
    for (let i = 0; i < runs; ++i) {
      gameFirst.push(await withPage(async (page) => {
        await page.goto(url, { waitUntil: 'load' });
        await page.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
        const at = await page.evaluate(() => window.lumen.firstFrameAt);
        if (i === 0) game = await fetchedBefore(page, at);
        return at;
      }));
      bareFirst.push(await withPage(async (page) => {
        await page.goto(url + 'bare/', { waitUntil: 'load' });
        await page.waitForFunction(() => window.bareDone !== undefined, { timeout: 90000 });
        const at = await page.evaluate(() => window.bareDone);
        if (i === 0) bare = await fetchedBefore(page, at);
        return at;
      }));
    }
    // A rolling table: level 1, the tip's shot fired as soon as the table allows.
    var rolling = await withPage(async (page) => {
      await page.goto(url + '?level=0&shot=35', { waitUntil: 'load' });
      await page.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
      await page.waitForFunction(() => Module.gameTime() > 0.3, { timeout: 30000 });
      await page.evaluate(() => Module._lumen_web_frame_ms());
      await sleep(1500);  // the balls roll for about four seconds
      return page.evaluate(() => Module._lumen_web_frame_ms());
    });
    // The endless run from the menu: its first table is checked while the frames go on.
    var endless = await withPage(async (page) => {
      const lines = [];
      page.on('console', (m) => lines.push({ at: Date.now(), text: m.text() }));
      await page.goto(url + '?trace&seed=7', { waitUntil: 'load' });
      await page.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
      while (!lines.some((l) => /enter MainMenuState/.test(l.text))) await sleep(100);
      await sleep(1500);
      const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; });
      const scale = Math.min(box.w / 1080, box.h / 1920);
      await page.evaluate(() => Module._lumen_web_longest_frame_ms());
      const tappedAt = Date.now();
      await page.touchscreen.tap(box.x + (box.w - 1080 * scale) / 2 + 385 * scale, box.y + (box.h - 1920 * scale) / 2 + 1315 * scale);
      const shown = () => lines.find((l) => /Endless run: seed \d+, table 1/.test(l.text));
      const end = Date.now() + 120000;
      while (!shown() && Date.now() < end) await sleep(50);
      const longest = await page.evaluate(() => Module._lumen_web_longest_frame_ms());
      return { longest, seconds: shown() ? (shown().at - tappedAt) / 1000 : NaN };
    });
  } finally {
    server.kill();
  }
  let native = NaN;
  try {
    const out = execFileSync(path.join(root, 'build/lumen_bench'),
                             ['--benchmark_filter=^BM_DrawTableFrameSoftware$', '--benchmark_format=json'],
                             { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', SDL_RENDER_DRIVER: 'software' } });
    const b = JSON.parse(out).benchmarks[0];
    native = b.cpu_time * ({ ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit] || 1);
  } catch (e) {
    console.error('native reference failed: ' + e.message);
  }
  const files = game.filter((f) => fs.existsSync(path.join(site, f)));
  const bareFiles = bare.filter((f) => fs.existsSync(path.join(site, 'bare', f)));
  const gameBytes = gzipBytes(site, files), bareBytes = gzipBytes(path.join(site, 'bare'), bareFiles);
  console.log('fetched before the first frame: ' + files.join(' ') + ' | bare: ' + bareFiles.join(' '));
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  const g = median(gameFirst), b = median(bareFirst);
  console.log('| Figure | Game | Reference beside it | Ratio |');
  console.log('|---|---|---|---|');
  console.log(`| bytes to start (gzip -9) | ${mb(gameBytes)} | bare SDL page: ${mb(bareBytes)} | ${(gameBytes / bareBytes).toFixed(1)} |`);
  console.log(`| navigation to first drawn frame (median of ${runs}) | ${(g / 1000).toFixed(3)} s | bare SDL page, one cleared frame: ${(b / 1000).toFixed(3)} s | ${(g / b).toFixed(2)} |`);
  console.log(`| rolling table frame, page's thread | ${rolling.toFixed(2)} ms | desktop BM_DrawTableFrameSoftware: ${native.toFixed(2)} ms | ${(rolling / native).toFixed(2)} |`);
  console.log(`| longest frame, tap on ENDLESS until its first table shows (seed 7) | ${endless.longest.toFixed(1)} ms | the check it spans: ${endless.seconds.toFixed(2)} s | ${(endless.longest / (endless.seconds * 1000)).toFixed(3)} |`);
}

main().catch((e) => { console.error(e); process.exit(1); });
