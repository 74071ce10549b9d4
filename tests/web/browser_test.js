// The browser build played as a player on a phone would: headless chromium with a phone's touch
// screen (390 x 844 CSS pixels at device pixel ratio 3), driven by puppeteer-core.
//   node tests/web/browser_test.js   (from the checkout, after scripts/web.sh --build-only and
//                                     the desktop build in build/)
// 1. The page loads and shows the main menu: the same picture as the desktop build's frame at
//    the same game time, within a small tolerance (the page scales the frame to the screen).
// 2. A tap on PLAY, a finger dragged round the cue ball to level 1's winning angle and lifted:
//    the level is won and the level-complete card shows.
// 3. A setting is changed; after a reload and after the browser is closed and started again on
//    the same profile, the store holds the progress and the setting (read with the desktop
//    build's --dump-prefs from the page's own store file).
// 4. A hidden tab stops game time (the game is paused) and it goes on once shown again.
// 5. The endless run from the menu: its first table (generated, checked on worker threads, many
//    generated tables refused on the way) shows and is played.
// 6. Without browser storage the game plays and says once that progress cannot be kept; without
//    WebAssembly the page says it cannot run.
// Screenshots of each step are left in build-web/browser-test/.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { startServer, launchChromium } = require('./page_host');
const { dragPoints } = require('./level1_drag');

const root = path.resolve(__dirname, '../..');
const site = path.join(root, 'build-web/site');
const desktop = path.join(root, 'build/lumen-drift');
const shots = path.join(root, 'build-web/browser-test');
const kViewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Where the menu's buttons are, in 1080 x 1920 reference pixels (content/screens lays them out).
const kPlay = { x: 540, y: 1113 };
const kMenuSettings = { x: 874, y: 1631 };
const kMusicSwitch = { x: 798, y: 481 };  // the settings' Music ON/OFF
const kEndless = { x: 385, y: 1315 };  // ENDLESS, left of DAILY under PLAY

const failed = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failed.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const launch = (profile) => launchChromium(profile, ['--autoplay-policy=user-gesture-required']);

async function open(browser, url) {
  const page = await browser.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  await page.emulate({ viewport: kViewport, userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36' });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
  return page;
}

async function waitForLine(page, pattern, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (page.lines.some((l) => pattern.test(l))) return true;
    await sleep(100);
  }
  return false;
}

// Reference pixels to CSS pixels: the game letterboxes its portrait screen in the canvas.
async function toCss(page, p) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / 1080, box.h / 1920);
  return { x: box.x + (box.w - 1080 * scale) / 2 + p.x * scale, y: box.y + (box.h - 1920 * scale) / 2 + p.y * scale };
}

const gameTime = (page) => page.evaluate(() => Module.gameTime());

// The page's store, copied out and listed by the desktop build: key<TAB>kind<TAB>value lines.
async function storedKeys(page) {
  const files = await page.evaluate(() => {
    const out = {};
    for (const name of Module.FS.readdir('/data')) {
      if (name === '.' || name === '..') continue;
      out[name] = Array.from(Module.FS.readFile('/data/' + name));
    }
    return out;
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumen-web-store-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  try {
    const text = execFileSync(desktop, ['--data-dir', dir, '--dump-prefs'], { encoding: 'utf8' });
    const keys = {};
    for (const line of text.trim().split('\n')) {
      const [key, , value] = line.split('\t');
      keys[key] = value;
    }
    return keys;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Compares the page's game area with the desktop frame, inside the page (it decodes both).
async function compareWithDesktop(page, pageShot, desktopShot) {
  return page.evaluate(async (a, b) => {
    const load = (src) => new Promise((res, rej) => { const i = new Image(); i.onload = () => res(i); i.onerror = rej; i.src = src; });
    const [web, ref] = await Promise.all([load(a), load(b)]);
    const c = document.createElement('canvas');
    c.width = 1080; c.height = 1920;
    const g = c.getContext('2d');
    const scale = Math.min(web.width / 1080, web.height / 1920);
    const w = 1080 * scale, h = 1920 * scale;
    g.drawImage(web, (web.width - w) / 2, (web.height - h) / 2, w, h, 0, 0, 1080, 1920);
    const p = g.getImageData(0, 0, 1080, 1920).data;
    g.drawImage(ref, 0, 0, 1080, 1920);
    const q = g.getImageData(0, 0, 1080, 1920).data;
    let sum = 0, far = 0;
    for (let i = 0; i < p.length; i += 4) {
      const d = Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]);
      sum += d / 3;
      if (d / 3 > 48) far++;
    }
    return { mean: sum / (p.length / 4), farShare: far / (p.length / 4) };
  }, 'data:image/png;base64,' + fs.readFileSync(pageShot).toString('base64'),
     'data:image/png;base64,' + fs.readFileSync(desktopShot).toString('base64'));
}

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const { server, url } = await startServer(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumen-web-profile-'));
  let browser = await launch(profile);
  try {
    // ---- 1. the main menu, against the desktop frame at the same game time
    let page = await open(browser, url + '?trace');
    check(await waitForLine(page, /enter MainMenuState/), 'the page shows the main menu');
    await sleep(1500);
    const before = await gameTime(page);
    const menuShot = path.join(shots, '1-menu.png');
    await page.screenshot({ path: menuShot });
    const after = await gameTime(page);
    const t = Math.round(((before + after) / 2) * 60) / 60;
    const deskDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumen-web-desk-'));
    const deskShot = path.join(shots, '1-menu-desktop.png');
    execFileSync(desktop, ['--headless', '--seconds', String(t + 0.1), '--data-dir', deskDir,
                           '--screenshot', `${t.toFixed(4)}:${deskShot}`], { stdio: 'ignore' });
    fs.rmSync(deskDir, { recursive: true, force: true });
    const diff = await compareWithDesktop(page, menuShot, deskShot);
    console.log(`     menu at game time ${t.toFixed(3)} s (read ${before.toFixed(3)}..${after.toFixed(3)}): ` +
                `mean difference ${diff.mean.toFixed(2)} of 255, ${(diff.farShare * 100).toFixed(2)} % of pixels far off`);
    check(diff.mean < 4 && diff.farShare < 0.01, 'the menu is the desktop frame (mean < 4, under 1 % of pixels far off)');
    // The sounds come after the first frame; the menu's music, asked for before, plays once they are in.
    const sounds = await page.waitForFunction(() => ['ok', 'partial', 'failed'].includes(window.lumen.sounds), { timeout: 30000 })
      .then(() => page.evaluate(() => window.lumen.sounds), () => 'still loading after 30 s');
    check(sounds === 'ok', `the sounds arrive after the first frame (${sounds})`);
    const heard = await page.waitForFunction(() => Module._lumen_web_music_heard() === 1, { timeout: 5000 }).then(() => true, () => false);
    check(heard, 'the menu music, started before its file was there, plays once it is');
    check(!page.lines.some((l) => /Audio clip .*(not found|unreadable|could not)/.test(l)), 'no sound is reported missing');

    // ---- 2. PLAY, then level 1's winning drag with one finger
    const play = await toCss(page, kPlay);
    await page.touchscreen.tap(play.x, play.y);
    check(await waitForLine(page, /click StartButton/), 'a tap on PLAY reaches the button');
    check(await waitForLine(page, /enter GamePlayState/), 'level 1 starts');
    await sleep(1200);
    const pts = [];
    for (const p of dragPoints()) pts.push(await toCss(page, p));
    await page.touchscreen.touchStart(pts[0].x, pts[0].y);
    for (const p of pts) {
      await page.touchscreen.touchMove(p.x, p.y);
      await sleep(30);
    }
    await sleep(1500);  // the stick turns after the finger
    await page.screenshot({ path: path.join(shots, '2-aimed.png') });
    await page.touchscreen.touchEnd();
    check(await waitForLine(page, /win level 0/, 20000), 'the drag to the tip\'s angle wins level 1');
    check(await waitForLine(page, /show LevelCompleteScreen/, 10000), 'the level-complete card shows');
    await sleep(800);
    await page.screenshot({ path: path.join(shots, '2-complete.png') });
    const won = await storedKeys(page);
    console.log(`     store after the win: LevelProgress=${won.LevelProgress}, StarsCount=${won.StarsCount}`);
    check(Number(won.LevelProgress) >= 1, 'the win is in the store');

    // A setting: the music switch in the menu's settings (from a fresh load of the menu).
    await page.reload({ waitUntil: 'load' });
    page.lines = [];
    await page.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
    check(await waitForLine(page, /enter MainMenuState/), 'after a reload the main menu shows again');
    await sleep(800);
    const settings = await toCss(page, kMenuSettings);
    await page.touchscreen.tap(settings.x, settings.y);
    check(await waitForLine(page, /click SettingsButton/), 'the menu\'s SETTINGS opens');
    await sleep(1200);
    const music = await toCss(page, kMusicSwitch);
    await page.touchscreen.tap(music.x, music.y);
    check(await waitForLine(page, /click EnableMusicButton/), 'the music switch is tapped');
    await sleep(800);
    await page.screenshot({ path: path.join(shots, '3-settings.png') });
    const musicOff = (keys) => /"EnableMusic":false/.test(keys.AudioSettings || '');
    // The sound settings are saved when the app is paused or ends: the player switches to
    // another tab (a phone: another app, or the lock) and comes back.
    const away = await browser.newPage();
    await away.bringToFront();
    await sleep(1000);
    await page.bringToFront();
    await away.close();
    await sleep(500);
    check(musicOff(await storedKeys(page)), 'a hidden page saves the sound settings');

    // ---- 3. reload and browser restart keep progress and the setting
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
    const reloaded = await storedKeys(page);
    check(reloaded.LevelProgress === won.LevelProgress && reloaded.StarsCount === won.StarsCount,
          `after a reload level progress is kept (LevelProgress=${reloaded.LevelProgress})`);
    check(musicOff(reloaded), `after a reload the music stays off (${reloaded.AudioSettings})`);
    await browser.close();
    browser = await launch(profile);
    page = await open(browser, url + '?trace');
    const restarted = await storedKeys(page);
    check(restarted.LevelProgress === won.LevelProgress && restarted.StarsCount === won.StarsCount,
          'after a browser restart level progress is kept');
    check(musicOff(restarted), 'after a browser restart the music stays off');

    // ---- 4. a hidden tab stops game time
    await sleep(500);
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(300);
    const hidden = await page.evaluate(() => document.visibilityState);
    const t1 = await gameTime(page);
    await sleep(2000);
    const t2 = await gameTime(page);
    check(hidden === 'hidden', `the game's tab is hidden behind another (${hidden})`);
    check(t2 - t1 < 0.05, `game time stands still while hidden (${(t2 - t1).toFixed(3)} s in 2 s)`);
    check(await waitForLine(page, /Page hidden: the game pauses/, 2000), 'the game is told it is paused');
    // Shown again: game time moves on by what passes from now, never by the 2 s it was hidden.
    // A loaded machine may take a while to hand the tab its frames again: wait up to 10 s.
    const shownAt = Date.now();
    await page.bringToFront();
    let t3 = t2;
    while (t3 - t2 < 0.5 && Date.now() - shownAt < 10000) {
      await sleep(100);
      t3 = await gameTime(page);
    }
    const wall = (Date.now() - shownAt) / 1000;
    check(t3 - t2 >= 0.5, `game time goes on once shown (${(t3 - t2).toFixed(3)} s in ${wall.toFixed(1)} s)`);
    check(t3 - t2 <= wall + 0.1, `and does not jump by the time it was hidden (${(t3 - t2).toFixed(3)} s of game time in ${wall.toFixed(1)} s)`);

    // ---- 5. the endless run: generated tables, checked on worker threads while the frames go on
    const run = await open(browser, url + '?trace&seed=7');
    check(await waitForLine(run, /enter MainMenuState/), 'a fresh page shows the main menu');
    await sleep(800);
    const endless = await toCss(run, kEndless);
    await run.touchscreen.tap(endless.x, endless.y);
    check(await waitForLine(run, /click EndlessStartButton/), 'a tap on ENDLESS reaches the button');
    check(await waitForLine(run, /Endless run: seed 7, table 1/, 90000), 'the endless run\'s first table is checked and shows');
    check(await waitForLine(run, /enter GamePlayState/, 10000), 'and is played');
    check(!run.lines.some((l) => /frame ended early/.test(l)), 'no frame ended on an error meanwhile');
    await run.screenshot({ path: path.join(shots, '5-endless.png') });

    // ---- 6. what a player sees where the browser lacks what the game needs
    await browser.close();
    browser = await launch(fs.mkdtempSync(path.join(os.tmpdir(), 'lumen-web-nostore-')));
    const blocked = await browser.newPage();
    await blocked.emulate({ viewport: kViewport });
    // A browser that refuses storage (private modes, a blocked site): the game plays on, says so once.
    await blocked.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { get: () => undefined }));
    await blocked.goto(url, { waitUntil: 'load' });
    await blocked.waitForFunction(() => window.lumen && window.lumen.ready, { timeout: 90000 });
    const note = await blocked.evaluate(() => { const n = document.getElementById('note'); return getComputedStyle(n).display !== 'none' ? n.textContent : ''; });
    check(/cannot be saved/.test(note), `without storage a note says progress cannot be saved ("${note.slice(0, 60)}…")`);
    await sleep(500);
    check((await gameTime(blocked)) > 0.3, 'and the game runs');
    await blocked.screenshot({ path: path.join(shots, '6-no-storage.png') });
    await browser.close();
    browser = await launch(fs.mkdtempSync(path.join(os.tmpdir(), 'lumen-web-nowasm-')));
    const nowasm = await browser.newPage();
    await nowasm.emulate({ viewport: kViewport });
    // A browser without WebAssembly (older ones, or with it switched off by policy).
    await nowasm.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await nowasm.goto(url, { waitUntil: 'load' });
    await sleep(500);
    const message = await nowasm.evaluate(() => { const m = document.getElementById('message'); return getComputedStyle(m).display !== 'none' ? m.textContent : ''; });
    check(/no WebAssembly/.test(message), `without WebAssembly the page says so ("${message.slice(0, 60)}…")`);
    await nowasm.screenshot({ path: path.join(shots, '6-no-wasm.png') });
  } finally {
    await browser.close().catch(() => {});
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  // Each failed check by name again on the last lines: a log cut to its end still says which.
  for (const what of failed) console.log(`browser test: FAILED: ${what}`);
  console.log(failed.length ? `browser test: ${failed.length} check(s) failed` : 'browser test: all checks passed');
  process.exit(failed.length ? 1 : 0);
}

main().catch((e) => {
  console.error('browser test: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
