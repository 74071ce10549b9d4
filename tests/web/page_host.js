// What the browser test and the browser benchmark share: the page served from build-web/site by
// scripts/web_server.py on a free port of 127.0.0.1, and headless chromium started on a profile.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');

// Serves `site` with the cross-origin isolation headers; resolves to the server and its address.
function startServer(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/web_server.py'), '--root', site, '--port', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error('server ended: ' + code)));
  });
}

// Chromium: LUMEN_CHROMIUM, else the first `chromium` on PATH.
function chromiumPath() {
  if (process.env.LUMEN_CHROMIUM) return process.env.LUMEN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) { /* not here */ }
  }
  throw new Error('chromium not found on PATH (set LUMEN_CHROMIUM)');
}

// Headless chromium drawing WebGL in software, on the profile folder `profile`.
function launchChromium(profile, extraArgs = []) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root cannot use it
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile, args });
}

module.exports = { startServer, launchChromium };
