// Level 1's winning drag, in 1080 x 1920 reference pixels: press below the cue ball, go round it
// anticlockwise by the tip's 35 degrees, hold still while the stick catches up, let go.
// Shared by the browser test (as touches) and by `node level1_drag.js` (a pointer script for
// the desktop build, which checks that the same drag wins there).
'use strict';
const kPixelsPerUnit = 1920 / 16;           // the table camera: half-height 8 units
const kCue = { x: 1.42, y: 3.12 };          // assets/levels/level_01.json
const kTipDegrees = 35;
const centre = { x: 540 + kCue.x * kPixelsPerUnit, y: 960 - kCue.y * kPixelsPerUnit };

function dragPoints(radius = 320, steps = 36) {
  const start = -90;  // straight below the ball
  const at = (deg) => {
    const a = deg * Math.PI / 180;
    return { x: centre.x + radius * Math.cos(a), y: centre.y - radius * Math.sin(a) };
  };
  const points = [];
  for (let i = 0; i <= steps; ++i) points.push(at(start + kTipDegrees * i / steps));
  return points;
}

module.exports = { dragPoints, centre };

if (require.main === module) {
  // A pointer script: PLAY at 3 s, the drag from 6 s, let go at 8.5 s.
  const t0 = Number(process.argv[2] || 6);
  const pts = dragPoints();
  const events = [{ t: 3, action: 'tap', target: 'StartButton' }];
  events.push({ t: t0, action: 'down', x: pts[0].x, y: pts[0].y });
  pts.forEach((p, i) => events.push({ t: t0 + 0.05 + i * 0.03, action: 'move', x: p.x, y: p.y }));
  const last = pts[pts.length - 1];
  events.push({ t: t0 + 2.5, action: 'up', x: last.x, y: last.y });
  process.stdout.write(JSON.stringify(events) + '\n');
}
