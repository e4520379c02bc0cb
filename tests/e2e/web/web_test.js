// SPDX-License-Identifier: Zlib
// The browser build in Debian's headless Chromium, on a clock the test drives (20 ms, one game step,
// per frame): the page loads without errors and asks for nothing outside its folder; its title frame
// is the native build's, pixel for pixel; Return leads to the intro and to GET READY, and a held arrow
// moves the ship; level 0 is won by its witness played on the keyboard, and after a reload the title
// offers to continue at level 001, from the browser's own storage. A key after a click beside the field
// reaches the game. On a phone (390x844 with touch) a drag steers, a tap answers the prompts and
// "Continue?" offers its buttons; the browser's keys reach the browser; with its server stopped the page
// plays from its service worker. Then, on the real clock, the cost of a frame of the title in the page
// and the time from a key to the frame that shows it. ZUB_WEB_PICTURES=DIR keeps pictures of the phone.
// Usage: node web_test.js PAGE-FOLDER NATIVE-BUILD-FOLDER WITNESS
'use strict';
const { chromium } = require('playwright-core');
const http = require('http');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const [pageDir, nativeDir, witnessPath] = process.argv.slice(2);
const W = 480, H = 640;
let failures = 0;
function check(bOk, sWhat) {
    console.log(`${bOk ? 'ok  ' : 'FAIL'} ${sWhat}`);
    if (!bOk) failures++;
}

// The page's own folder, and nothing else.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
function pageServer() {
    return http.createServer((req, res) => {
        let p = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
        if (p.endsWith('/')) p += 'index.html';
        const f = path.join(pageDir, path.normalize(p));
        if (!f.startsWith(path.resolve(pageDir) + path.sep)) { res.writeHead(403); res.end(); return; }
        fs.readFile(f, (e, d) => {
            if (e) { res.writeHead(404); res.end(); return; }
            res.writeHead(200, { 'Content-Type': types[path.extname(f)] || 'application/octet-stream' });
            res.end(d);
        });
    });
}
const server = pageServer();
// Where the pictures of the page on a phone go, when asked for.
const pictures = process.env.ZUB_WEB_PICTURES;

async function main() {
    await new Promise(r => server.listen(0, '127.0.0.1', r));
    const origin = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    try {
        await scripted(browser, origin);
        await gamepad(browser, origin);
        await phone(browser, origin);
        await browserKeys(browser, origin);
        await offline(browser);
        await frameCost(browser, origin);
        await keyLatency(browser, origin);
    } finally {
        await browser.close();
        server.close();
    }
}

function watch(page, errors, outside, origin) {
    page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', e => errors.push(String(e)));
    page.on('request', r => { if (!r.url().startsWith(origin + '/') && !r.url().startsWith('data:')) outside.push(r.url()); });
}

// Time moves only when the test says: 20 ms at a time, the game's step. started() waits, moving the
// clock on, until the game has drawn a few frames; false when it never does.
async function drivenClock(page) {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
    const frames = async n => { for (let i = 0; i < n; i++) await page.clock.runFor(20); };
    const started = async () => {
        for (let i = 0; i < 3000; i++) {
            if (await page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true &&
                                          Module.kivFrames !== undefined && Module.kivFrames.count > 2))
                return true;
            await page.clock.runFor(20);
            await new Promise(r => setTimeout(r, 5)); // the fetches and compiles run on real time
        }
        return false;
    };
    return { frames, started };
}

async function scripted(browser, origin) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    const errors = [], outside = [];
    watch(page, errors, outside, origin);
    const { frames, started } = await drivenClock(page);
    const grab = () => page.evaluate(() => {
        const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 480, 640).data;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);
    }).then(b => Buffer.from(b, 'base64'));

    await page.goto(origin + '/');
    check(await started(), 'the page starts the game');
    await page.focus('#canvas');
    await frames(200);
    const title = await grab();
    const progressFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'zub-web-'));
    check(matchNative(title, progressFolder, 'title') === 200, 'the title frame is the native build\'s at the same step');

    // The sound waits for the player's first key, as browsers demand.
    const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
    // Playwright's page counts as activated from the start, so the browser lets the sound run at once;
    // held as a browser holds it before any gesture, the first key must start it.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await new Promise(r => setTimeout(r, 100));
    const audioBefore = await audio();
    await page.keyboard.press('ArrowLeft');
    await frames(2);
    await new Promise(r => setTimeout(r, 200));
    const audioAfter = await audio();
    check(audioBefore === 'suspended' && audioAfter === 'running', `the sound starts with the first key (${audioBefore}, then ${audioAfter})`);

    // Focus elsewhere on the page, or a hidden page, is a lost focus: no time counts.
    await page.evaluate(() => document.getElementById('canvas').blur());
    await frames(200);
    await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.focus('#canvas');
    await frames(100);
    const hiddenAudio = await audio();
    await page.evaluate(() => {
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await frames(50);
    const resumed = matchNative(await grab(), progressFolder, 'title after focus came back');
    check(resumed >= 248 && resumed <= 256, `unfocused and hidden, the title stood still (step ${resumed}, about 252 expected)`);
    check(hiddenAudio === 'suspended', `a hidden page's sound is suspended (${hiddenAudio})`);
    check(await audio() === 'running', 'the sound comes back with the page');

    // The field at the largest whole factor that fits, and fitted in a smaller window.
    const shown = () => page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.width, r.height]; });
    const sizes = [];
    for (const [w, h] of [[1000, 800], [1200, 1400], [500, 400]]) {
        await page.setViewportSize({ width: w, height: h });
        await new Promise(r => setTimeout(r, 300)); // the page's resize comes with its next drawing
        sizes.push((await shown()).join('x'));
    }
    await page.setViewportSize({ width: 1000, height: 800 });
    const [smallW, smallH] = sizes[2].split('x').map(Number);
    check(sizes[0] === '480x640' && sizes[1] === '960x1280' && smallH < 400 && smallH > 300 &&
          Math.abs(smallW * 4 - smallH * 3) <= 4,
          `the canvas scales by whole factors and fits a small window (${sizes.join(', ')})`);

    // Return after a click beside the field: the field has its focus back, and the intro shows.
    await page.mouse.click(5, 5);
    await frames(5);
    const focused = () => page.evaluate(() => document.activeElement === document.getElementById('canvas'));
    const besideFocused = await focused();
    await page.keyboard.press('Enter');
    await frames(200); // the intro's prompt comes after 131 steps
    check(!besideFocused && await focused(), 'a key after a click beside the field gives the field its focus back');
    const intro = await grab();
    check(isIntro(intro), 'Return leads to the level\'s intro, the click beside the field notwithstanding');
    await page.keyboard.press('Enter');
    await frames(10);
    const ready = await grab();
    if (process.env.ZUB_WEB_KEEP) fs.writeFileSync(path.join(process.env.ZUB_WEB_KEEP, 'ready.rgba'), ready);
    const before = shipCentre(ready);
    await page.keyboard.down('ArrowRight');
    await frames(30);
    await page.keyboard.up('ArrowRight');
    await frames(2);
    const after = shipCentre(await grab());
    check(before && after && after.x - before.x > 20 && Math.abs(after.y - before.y) < 3,
          `a held arrow moves the ship right (${JSON.stringify(before)} to ${JSON.stringify(after)})`);
    await frames(600);

    // Level 0 from its start, its witness played on the keys.
    await page.reload();
    check(await started(), 'the page starts again after a reload');
    await page.focus('#canvas');
    await frames(20);
    await page.keyboard.press('Enter');
    await frames(200);
    await page.keyboard.press('Enter');
    const keys = { L: 'ArrowLeft', R: 'ArrowRight', U: 'ArrowUp', D: 'ArrowDown' };
    const held = new Set();
    for (const line of fs.readFileSync(witnessPath, 'utf8').split('\n')) {
        const m = /^(\d+) ([LRUD]+|-)$/.exec(line.trim());
        if (!m) continue;
        const want = new Set(m[2] === '-' ? [] : m[2].split('').map(c => keys[c]));
        for (const k of held) if (!want.has(k)) { await page.keyboard.up(k); held.delete(k); }
        for (const k of want) if (!held.has(k)) { await page.keyboard.down(k); held.add(k); }
        await frames(Number(m[1]));
    }
    for (const k of held) await page.keyboard.up(k);
    const progress = () => page.evaluate(() => {
        try { return FS.readFile('/home/web_user/.local/share/zub/progress.txt', { encoding: 'utf8' }); }
        catch (e) { return null; }
    });
    // "WIN!" shows a while before the next level's intro, where the progress is saved.
    let saved = null;
    for (let i = 0; i < 60 && saved === null; i++) {
        await frames(25);
        saved = await progress();
    }
    if (process.env.ZUB_WEB_KEEP) fs.writeFileSync(path.join(process.env.ZUB_WEB_KEEP, 'won.rgba'), await grab());
    check(saved !== null && /level\s*=\s*1\b/.test(saved), `winning level 0 saves the progress (${JSON.stringify(saved)})`);
    // The browser's storage is written in the background; give it real time.
    await new Promise(r => setTimeout(r, 1500));
    await page.reload();
    check(await started(), 'the page starts a third time');
    const kept = await progress();
    check(kept !== null && kept === saved, 'the progress is read back after the reload');
    await frames(200);
    if (kept !== null) {
        fs.mkdirSync(path.join(progressFolder, 'zub'), { recursive: true });
        fs.writeFileSync(path.join(progressFolder, 'zub', 'progress.txt'), kept);
    }
    check(kept !== null && matchNative(await grab(), progressFolder, 'title with progress') === 200,
          'the title offers to continue ("Press C to continue at level 001"), as the native build draws it');
    fs.rmSync(progressFolder, { recursive: true, force: true });

    check(errors.length === 0, `no errors in the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
    check(outside.length === 0, `no request outside the page's folder${outside.length ? ': ' + outside.join(' ') : ''}`);
    await context.close();
}

// A gamepad as the browser shows one: A on the title leads to the intro, as Return does.
async function gamepad(browser, origin) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    await context.addInitScript(() => {
        const pad = { id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                      timestamp: 1, axes: [0, 0, 0, 0],
                      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
        window.testPad = pad;
        navigator.getGamepads = () => [pad, null, null, null];
    });
    const page = await context.newPage();
    const { frames, started } = await drivenClock(page);
    await page.goto(origin + '/');
    await started();
    await page.focus('#canvas');
    await frames(200);
    await page.evaluate(() => {
        const e = new Event('gamepadconnected');
        e.gamepad = window.testPad;
        window.dispatchEvent(e);
    });
    await frames(10);
    const press = down => page.evaluate(d => {
        window.testPad.buttons[0] = { pressed: d, touched: d, value: d ? 1 : 0 };
        window.testPad.timestamp++;
    }, down);
    await press(true);
    await frames(5);
    await press(false);
    await frames(200);
    const f = await page.evaluate(() => Array.from(document.getElementById('canvas').getContext('2d').getImageData(0, 0, 480, 640).data));
    check(isIntro(f), 'a gamepad\'s A on the title leads to the intro');
    await context.close();
}

// A phone, 390x844 portrait with touch: the field fills the width, the bars fit any width from 320 px,
// a tap answers the prompts, a drag steers the ship by the arrows, and "Continue?" has its buttons.
async function phone(browser, origin) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                               deviceScaleFactor: 2 });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', e => errors.push(String(e)));
    const { frames, started } = await drivenClock(page);
    await page.goto(origin + '/');
    await started();
    await frames(200);
    const grab = () => page.evaluate(() => Array.from(document.getElementById('canvas').getContext('2d').getImageData(0, 0, 480, 640).data));
    const picture = async name => { if (pictures) await page.screenshot({ path: path.join(pictures, `phone-${name}.png`) }); };
    // Every box of the bars inside the width, and the field as wide as the screen (or as tall as it fits).
    const layout = () => page.evaluate(() => {
        const r = id => document.getElementById(id).getBoundingClientRect();
        const iW = window.innerWidth;
        const inside = ['bar', 'keys', 'full', 'touchbar', 'pause'].every(id => r(id).left >= 0 && r(id).right <= iW + 0.5);
        return { inside, canvas: [r('canvas').width, r('canvas').height], bar: r('touchbar').height > 0,
                 wide: document.documentElement.scrollWidth <= iW };
    });
    const sizes = [];
    for (const [w, h] of [[390, 844], [320, 568], [360, 740]]) {
        await page.setViewportSize({ width: w, height: h });
        await new Promise(r => setTimeout(r, 200));
        const l = await layout();
        sizes.push(`${w}: ${l.canvas.join('x')}${l.inside && l.wide ? '' : ' (cut off)'}`);
        if (!(l.inside && l.wide && l.bar && Math.abs(l.canvas[0] - w) < 1 && l.canvas[1] <= h)) sizes.push('FAIL');
    }
    await page.setViewportSize({ width: 390, height: 844 });
    await new Promise(r => setTimeout(r, 200));
    check(!sizes.includes('FAIL'), `on a phone the field fills the width and the bars fit it (${sizes.join(', ')})`);
    await picture('title');

    // A tap on the field is Return: the intro, then GET READY.
    const field = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2, bottom: r.bottom }; });
    await page.touchscreen.tap(field.x, field.y);
    await frames(200);
    check(isIntro(await grab()), 'a tap on the title leads to the intro');
    await page.touchscreen.tap(field.x, field.y);
    await frames(10);
    // A drag below the field, to the right and held there: the ship moves right, as on the arrow.
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
    const y = (field.bottom + 844) / 2;
    const before = shipCentre(await grab());
    await touch('touchStart', 150, y);
    for (let x = 160; x <= 200; x += 10) await touch('touchMove', x, y);
    await frames(30);
    await touch('touchEnd');
    await frames(2);
    const after = shipCentre(await grab());
    check(before && after && after.x - before.x > 20 && Math.abs(after.y - before.y) < 3,
          `a drag to the right steers the ship right (${JSON.stringify(before)} to ${JSON.stringify(after)})`);
    await picture('play');

    // The pause button pauses and goes on.
    const label = () => page.evaluate(() => document.getElementById('pause').textContent);
    await page.tap('#pause');
    await frames(3);
    const paused = await label();
    await page.tap('#pause');
    await frames(20); // a paused game looks for keys every 100 ms
    check(paused === 'Go on' && await label() === 'Pause', `the pause button pauses and goes on (${paused})`);

    // Back and forth across the turrets' fire until "Continue?" offers its buttons.
    const choices = () => page.evaluate(() => Array.from(document.querySelectorAll('#choices button')).map(b => b.textContent).join(' '));
    let offered = '';
    for (let i = 0; i < 60 && !offered; i++) {
        const dx = i % 2 ? -60 : 60;
        await touch('touchStart', 195, y);
        await touch('touchMove', 195 + dx / 2, y);
        await touch('touchMove', 195 + dx, y);
        await frames(25);
        await touch('touchEnd');
        offered = await choices();
    }
    await frames(100);
    check(offered === 'Yes No Replay', `"Continue?" offers Yes, No and Replay as buttons (${JSON.stringify(offered)})`);
    await picture('continue');
    // A tap answers it as Return does: yes, the level's intro again, the buttons gone.
    await page.touchscreen.tap(field.x, field.y);
    await frames(200);
    check(isIntro(await grab()) && await choices() === '', 'a tap answers "Continue?" with yes');
    check(errors.length === 0, `no errors on the phone${errors.length ? ': ' + errors.join(' | ') : ''}`);
    await context.close();
}

// The browser's own keys reach the browser while the field has the focus: the game's handler leaves
// them to it (or the browser acts on them at once, reloading the page).
async function browserKeys(browser, origin) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    // Ahead of the page's own handlers: the event, to see afterwards whether anything kept it from the browser.
    await context.addInitScript(() => {
        window.kivMark = true;
        window.addEventListener('keydown', e => { if (!['Control', 'Shift'].includes(e.key)) window.kivSeen = e; }, true);
    });
    const page = await context.newPage();
    const ready = async () => {
        await page.waitForFunction(() => typeof Module !== 'undefined' && Module.kivFrames && Module.kivFrames.count > 30,
            null, { timeout: 60000 });
        await page.focus('#canvas');
    };
    await page.goto(origin + '/');
    await ready();
    const results = [];
    for (const key of ['F5', 'Control+r', 'Control+t', 'Control+w']) {
        await page.evaluate(() => { window.kivSeen = null; });
        await page.keyboard.press(key);
        await new Promise(r => setTimeout(r, 300));
        let r;
        try {
            r = await page.evaluate(() => !window.kivSeen ? 'reloaded' : window.kivSeen.defaultPrevented ? 'kept' : 'left');
        } catch (e) {
            r = 'reloaded';
        }
        results.push(`${key} ${r}`);
        if (page.isClosed()) break;
        if (r === 'reloaded') await ready();
    }
    check(results.every(s => !s.endsWith('kept')), `the browser's keys reach the browser (${results.join(', ')})`);
    await context.close();
}

// Once visited, the page plays with its server stopped: its service worker serves the kept files.
async function offline(browser) {
    const local = pageServer();
    await new Promise(r => local.listen(0, '127.0.0.1', r));
    const origin = `http://127.0.0.1:${local.address().port}`;
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.goto(origin + '/');
    const playing = () => page.waitForFunction(() => typeof Module !== 'undefined' && Module.kivFrames && Module.kivFrames.count > 30,
        null, { timeout: 60000 }).then(() => true, () => false);
    await playing();
    let kept = 0;
    for (let i = 0; i < 100 && kept < 8; i++) {
        kept = await page.evaluate(async () => {
            if (!navigator.serviceWorker.controller) return 0;
            let n = 0;
            for (const name of await caches.keys()) n += (await (await caches.open(name)).keys()).length;
            return n;
        });
        await new Promise(r => setTimeout(r, 200));
    }
    await new Promise(r => { local.close(r); local.closeAllConnections(); });
    const refused = await fetch(origin + '/').then(() => false, () => true);
    await page.reload();
    const played = await playing();
    await page.waitForTimeout(3000);
    const logo = await page.evaluate(() => Array.from(document.getElementById('canvas').getContext('2d').getImageData(0, 0, 480, 640).data));
    check(kept >= 8 && refused && played && countNear(logo, 0, 140, W, 300, [240, 160, 40], 60) > 500,
          `with the server stopped, the page plays from what its service worker kept (${kept} files kept)`);
    await context.close();
}

// The native build's title steps, drawn headless on the software renderer, searched for this frame.
function matchNative(frame, dataHome, name) {
    const file = path.join(os.tmpdir(), `zub-web-${process.pid}-${name.replace(/ /g, '-')}.rgba`);
    fs.writeFileSync(file, frame);
    try {
        const out = execFileSync(path.join(nativeDir, 'title_frame'), ['--match', file, '1500'],
            { cwd: nativeDir, env: { ...process.env, XDG_DATA_HOME: dataHome, SDL_VIDEODRIVER: 'dummy',
                                     SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
        console.log(`     ${name}: ${out.trim()}`);
        return Number(/step (\d+)/.exec(out)[1]);
    } catch (e) {
        console.log(`     ${name}: ${(e.stdout || '').trim()} ${(e.stderr || '').trim()}`);
        return 0;
    } finally {
        if (process.env.ZUB_WEB_KEEP) fs.copyFileSync(file, path.join(process.env.ZUB_WEB_KEEP, path.basename(file)));
        fs.rmSync(file, { force: true });
    }
}

// The title's logo is gone and the intro's big white texts show.
function isIntro(f) {
    return countNear(f, 0, 140, W, 300, [240, 160, 40], 60) < 50 && countNear(f, 120, 300, 360, 420, [220, 220, 220], 40) > 300;
}

function countNear(f, x0, y0, x1, y1, rgb, tol) {
    let n = 0;
    for (let y = y0; y < y1; y++)
        for (let x = x0; x < x1; x++) {
            const i = (y * W + x) * 4;
            if (Math.abs(f[i] - rgb[0]) <= tol && Math.abs(f[i + 1] - rgb[1]) <= tol && Math.abs(f[i + 2] - rgb[2]) <= tol) n++;
        }
    return n;
}

// The centre of the ship's blues, below the texts and turrets of GET READY.
function shipCentre(f) {
    let n = 0, sx = 0, sy = 0;
    for (let y = 380; y < H; y++)
        for (let x = 0; x < W; x++) {
            const i = (y * W + x) * 4;
            if (f[i + 2] > 150 && f[i + 2] > f[i] + 60) { n++; sx += x; sy += y; }
        }
    return n >= 20 ? { x: Math.round(sx / n), y: Math.round(sy / n) } : null;
}

// The page on the real clock: the share of each frame the game's code takes, over the title's frames.
async function frameCost(browser, origin) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.goto(origin + '/');
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.kivFrames && Module.kivFrames.count > 30,
        null, { timeout: 60000 });
    const start = await page.evaluate(() => ({ ...Module.kivFrames }));
    await page.waitForTimeout(10000);
    const end = await page.evaluate(() => ({ ...Module.kivFrames }));
    const n = end.count - start.count, ms = end.busyMs - start.busyMs;
    console.log(`frame cost in the page: ${(ms / Math.max(n, 1)).toFixed(3)} ms a frame over ${n} frames of the title`);
    await context.close();
}

// The page on the real clock: from a key's event to the first frame on the canvas that shows the ship
// moved, as bench_latency measures the native game. Reported, not held to a figure.
async function keyLatency(browser, origin) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.goto(origin + '/');
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.kivFrames && Module.kivFrames.count > 30,
        null, { timeout: 60000 });
    await page.focus('#canvas');
    await page.evaluate(() => {
        const lat = window.kivLatency = { armed: false, pressedAt: -1, before: null, took: -1 };
        const ctx = document.getElementById('canvas').getContext('2d');
        lat.shipX = () => {
            const d = ctx.getImageData(0, 380, 480, 260).data;
            let n = 0, sx = 0;
            for (let i = 0; i < d.length; i += 4)
                if (d[i + 2] > 150 && d[i + 2] > d[i] + 60) { n++; sx += (i / 4) % 480; }
            return n >= 20 ? sx / n : null;
        };
        window.addEventListener('keydown', e => {
            if (lat.armed && lat.pressedAt < 0) lat.pressedAt = e.timeStamp;
        }, true);
        Module.kivAfterFrame = () => {
            if (!lat.armed || lat.pressedAt < 0) return;
            const x = lat.shipX();
            if (x !== null && lat.before !== null && Math.abs(x - lat.before) >= 1) {
                lat.took = performance.now() - lat.pressedAt;
                lat.armed = false;
            }
        };
    });
    const wait = ms => new Promise(r => setTimeout(r, ms));
    const toPlay = async () => {
        await page.keyboard.press('Enter');
        await wait(3500); // the intro's prompt
        await page.keyboard.press('Enter');
        await wait(300);
    };
    await toPlay();
    const taken = [];
    let missed = 0;
    for (let i = 0; i < 80 && missed < 10; i++) {
        await wait(60 + Math.floor(Math.random() * 60));
        const key = await page.evaluate(() => {
            const lat = window.kivLatency;
            lat.before = lat.shipX();
            lat.pressedAt = -1;
            lat.took = -1;
            lat.armed = true;
            return lat.before !== null && lat.before > 240 ? 'ArrowLeft' : 'ArrowRight';
        });
        await page.keyboard.down(key);
        let took = -1;
        for (let t = 0; t < 40 && took < 0; t++) {
            await wait(10);
            took = await page.evaluate(() => window.kivLatency.took);
        }
        await page.keyboard.up(key);
        if (took >= 0) { taken.push(took); continue; }
        // Hit, most likely: play the level again.
        missed++;
        await page.evaluate(() => { window.kivLatency.armed = false; });
        await page.keyboard.press('y');
        await wait(300);
        await toPlay();
    }
    taken.sort((a, b) => a - b);
    const at = p => taken[Math.min(taken.length - 1, Math.floor(p * taken.length))];
    if (taken.length)
        console.log(`key to frame in the page: median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, ` +
                    `p99 ${at(0.99).toFixed(1)} ms over ${taken.length} presses (${missed} restarts)`);
    else
        console.log('key to frame in the page: no press was seen to move the ship');
    await context.close();
}

main().then(() => {
    console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
    process.exit(failures ? 1 : 0);
}, e => { console.error(e); process.exit(1); });
