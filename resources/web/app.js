'use strict';
// The strip's page: the tiles, the bulletins and the levels from the API, kept current by the
// server's events, and the alarm of a bulletin announced with sound.
const words = JSON.parse(document.body.dataset.words);
const statusLine = document.getElementById('status');
const tilesBox = document.getElementById('tiles');
const soundButton = document.getElementById('sound');
const alarmBox = document.getElementById('alarm');
let audio = null;
let alarmTimer = null;
let seenAlarm = null; // the key of the last alarm shown; null before the first answer

function element(name, className, text) {
  const made = document.createElement(name);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function showTiles(tiles) {
  const kept = new Map();
  for (const node of tilesBox.querySelectorAll('.tile')) kept.set(node.dataset.camera, node);
  tilesBox.replaceChildren();
  if (tiles.length === 0) tilesBox.append(element('p', 'empty', words.noTiles));
  for (const tile of tiles) {
    let node = kept.get(tile.camera);
    if (!node) {
      node = element('article', 'tile');
      node.dataset.camera = tile.camera;
      const link = element('a', 'picture');
      const picture = element('img');
      picture.alt = tile.camera;
      picture.addEventListener('error', () => {
        // Refused while the server is busy, or removed meanwhile: once more a little later.
        if (picture.dataset.retried) return;
        picture.dataset.retried = '1';
        setTimeout(() => { picture.src = picture.dataset.src; }, 5000);
      });
      link.append(picture);
      node.append(link, element('div', 'caption'), element('div', 'state'), element('div', 'level'));
    }
    node.querySelector('a').href = tile.page;
    const picture = node.querySelector('img');
    if (tile.picture && picture.dataset.src !== tile.picture) {
      picture.dataset.src = tile.picture;
      delete picture.dataset.retried;
      picture.src = tile.picture;
    }
    node.querySelector('.caption').textContent = tile.camera + ' ' + (tile.shown || words.noPicture);
    node.querySelector('.state').textContent = tile.state;
    const level = node.querySelector('.level');
    level.textContent = tile.levelText;
    level.style.backgroundColor = tile.levelColor;
    tilesBox.append(node);
  }
}

function showBulletins(list) {
  const box = document.getElementById('bulletins');
  box.replaceChildren();
  if (list.length === 0) box.append(element('li', 'empty', words.noBulletins));
  for (const b of list) {
    const line = element('li', (b.drill ? 'drill ' : '') + (b.withdrawn ? 'withdrawn' : ''));
    line.textContent = b.time + ' ' + b.volcano + ' ' + b.kind + (b.withdrawn ? ' ' + words.withdrawn : '');
    box.append(line);
  }
}

function showLevels(list) {
  const box = document.getElementById('levels');
  box.replaceChildren();
  for (const l of list) {
    const line = element('li');
    const badge = element('span', 'badge', String(l.level || '-'));
    badge.style.backgroundColor = l.color;
    line.append(badge, ' ' + l.volcano + ' ' + l.text);
    box.append(line);
  }
}

function beep() {
  if (!audio || audio.state !== 'running') return;
  const start = audio.currentTime;
  for (let i = 0; i < 4; ++i) {
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.frequency.value = i % 2 ? 660 : 880;
    gain.gain.value = 0.3;
    tone.connect(gain).connect(audio.destination);
    tone.start(start + i * 0.3);
    tone.stop(start + i * 0.3 + 0.25);
  }
}

function stopAlarmSound() {
  clearInterval(alarmTimer);
  alarmTimer = null;
}

function soundAlarm() {
  stopAlarmSound();
  beep();
  let rounds = 0;
  alarmTimer = setInterval(() => {
    if (++rounds >= 40) stopAlarmSound();
    else beep();
  }, 1500);
}

// The alarm at the top; it sounds when it is one this page has not shown before.
function showAlarm(alarm) {
  if (!alarm) {
    if (seenAlarm === null) seenAlarm = '';
    return;
  }
  const key = alarm.run + ':' + alarm.id;
  const fresh = seenAlarm !== null && key !== seenAlarm;
  seenAlarm = key;
  document.getElementById('alarm-title').textContent = alarm.title;
  document.getElementById('alarm-time').textContent = alarm.time;
  document.getElementById('alarm-text').textContent = alarm.text;
  alarmBox.hidden = false;
  if (fresh) soundAlarm();
}

async function getJson(address) {
  const answer = await fetch(address, {cache: 'no-store'});
  if (!answer.ok) throw new Error(address + ': ' + answer.status);
  return answer.json();
}

// Everything again: after (re)connecting, when events may have been missed.
async function refresh() {
  try {
    const [tiles, bulletins, levels] = await Promise.all(
        [getJson('/api/tiles'), getJson('/api/bulletins'), getJson('/api/levels')]);
    showTiles(tiles.tiles);
    showBulletins(bulletins.bulletins);
    showAlarm(bulletins.alarm);
    showLevels(levels.levels);
  } catch (error) {
    statusLine.textContent = words.failed;
  }
}

function connect() {
  const events = new EventSource('/events');
  events.addEventListener('open', () => {
    statusLine.textContent = words.live;
    refresh();
  });
  events.addEventListener('error', () => {
    statusLine.textContent = words.reconnecting;
    // A refused stream (the server busy or off) is not tried again by the browser itself.
    if (events.readyState === EventSource.CLOSED) setTimeout(connect, 5000);
  });
  events.addEventListener('tiles', (e) => showTiles(JSON.parse(e.data).tiles));
  events.addEventListener('bulletins', (e) => showBulletins(JSON.parse(e.data).bulletins));
  events.addEventListener('levels', (e) => showLevels(JSON.parse(e.data).levels));
  events.addEventListener('alarm', (e) => showAlarm(JSON.parse(e.data)));
}

soundButton.addEventListener('click', () => {
  // Browsers let a page sound only after a tap.
  if (!audio) audio = new AudioContext();
  audio.resume().then(() => {
    soundButton.textContent = words.soundOn;
    soundButton.disabled = true;
    if (alarmTimer) beep();
  });
});
document.getElementById('alarm-stop').addEventListener('click', stopAlarmSound);
connect();
