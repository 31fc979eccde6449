'use strict';
// A day of a camera's saved pictures: a slider over them and a play button.
const words = JSON.parse(document.body.dataset.words);
const day = document.body.dataset.day;
const message = document.getElementById('message');
const viewer = document.getElementById('viewer');
const picture = document.getElementById('picture');
const time = document.getElementById('time');
const slider = document.getElementById('slider');
const play = document.getElementById('play');
let pictures = [];
let player = null;

function show(index) {
  const p = pictures[index];
  if (!p) return;
  slider.value = String(index);
  picture.src = p.picture;
  time.textContent = p.shown;
}

function stopPlaying() {
  clearInterval(player);
  player = null;
  play.textContent = words.play;
}

play.addEventListener('click', () => {
  if (player) return stopPlaying();
  play.textContent = words.stop;
  if (Number(slider.value) >= pictures.length - 1) show(0);
  player = setInterval(() => {
    const next = Number(slider.value) + 1;
    if (next >= pictures.length) stopPlaying();
    else show(next);
  }, 500);
});
slider.addEventListener('input', () => show(Number(slider.value)));

async function load() {
  const address = '/api/pictures?camera=' + document.body.dataset.camera + '&from=' + day +
      '000000&to=' + day + '235959';
  try {
    const answer = await fetch(address, {cache: 'no-store'});
    if (!answer.ok) throw new Error(String(answer.status));
    pictures = (await answer.json()).pictures;
  } catch (error) {
    message.textContent = words.failed;
    return;
  }
  if (pictures.length === 0) {
    message.textContent = words.noPictures;
    return;
  }
  message.hidden = true;
  viewer.hidden = false;
  slider.max = String(pictures.length - 1);
  slider.disabled = false;
  play.disabled = false;
  show(pictures.length - 1);
}

load();
