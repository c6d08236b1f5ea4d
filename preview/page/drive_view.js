// A drive drawn from the frames the simulator observed: speed and gauge over the frames with the
// pushing frames shaded, and, for the frame the slider points at, what the player saw and the
// gauge as the host draws it. Owns the drawing of the drive's chart, slider, readout and gauge;
// calls nothing of the page (views.js hands it the drive to draw).
const SVG = "http://www.w3.org/2000/svg";
const WIDTH = 960;
const HEIGHT = 240;
const PLOT = { left: 78, right: 900, top: 26, bottom: 206 };  // room for the axes and the legend
const KMH_PER_MPS = 3.6;
const FRAME_MS = 33;  // the simulated host's frame
// The page's style sheet sets these for the light and the dark theme.
const COLOURS = { speed: "var(--speed)", gauge: "var(--gauge)", push: "var(--push)", frame: "var(--frame)",
                  axis: "currentColor" };

function element(name, attributes, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  parent.appendChild(node);
  return node;
}

function text(content, attributes, parent) {
  element("text", { "font-size": 11, fill: COLOURS.axis, ...attributes }, parent).textContent = content;
}

// A round step that gives about `count` ticks up to `top`.
function tickStep(top, count) {
  const rough = top / count;
  const power = 10 ** Math.floor(Math.log10(rough));
  return [1, 2, 5, 10].map((factor) => factor * power).find((step) => step >= rough);
}

function axes(svg, topSpeed, seconds) {
  const plotHeight = PLOT.bottom - PLOT.top;
  const speedStep = tickStep(topSpeed, 4);
  for (let speed = 0; speed <= topSpeed + 1e-9; speed += speedStep) {
    const y = PLOT.bottom - (speed / topSpeed) * plotHeight;
    element("line", { x1: PLOT.left, x2: PLOT.right, y1: y, y2: y, stroke: "#8884", "stroke-width": 0.5 }, svg);
    text(`${speed} (${Math.round(speed * KMH_PER_MPS)})`, { x: PLOT.left - 4, y: y + 4, "text-anchor": "end" }, svg);
  }
  text("m/s (km/h)", { x: 4, y: PLOT.top - 10 }, svg);
  for (let level = 0; level <= 100; level += 25) {
    const y = PLOT.bottom - (level / 100) * plotHeight;
    text(`${level}`, { x: PLOT.right + 4, y: y + 4 }, svg);
  }
  text("gauge %", { x: PLOT.right + 4, y: PLOT.top - 10 }, svg);
  const timeStep = tickStep(seconds, 10);
  for (let second = 0; second <= seconds + 1e-9; second += timeStep) {
    const x = PLOT.left + (second / seconds) * (PLOT.right - PLOT.left);
    element("line", { x1: x, x2: x, y1: PLOT.bottom, y2: PLOT.bottom + 4, stroke: COLOURS.axis }, svg);
    text(`${Number(second.toFixed(2))}`, { x, y: PLOT.bottom + 16, "text-anchor": "middle" }, svg);
  }
  // Under the ticks, where the last tick's number cannot run into it.
  text("time (s)", { x: (PLOT.left + PLOT.right) / 2, y: PLOT.bottom + 30, "text-anchor": "middle" }, svg);
  element("rect", { x: PLOT.left, y: PLOT.top, width: PLOT.right - PLOT.left, height: plotHeight,
                    fill: "none", stroke: COLOURS.axis, "stroke-width": 0.75 }, svg);
}

function legend(svg) {
  const entries = [["speed", "speed"], ["gauge", "gauge"], ["push", "pushing frames"], ["frame", "the slider's frame"]];
  let x = PLOT.left + 70;
  for (const [key, label] of entries) {
    if (key === "push") {
      element("rect", { x, y: 6, width: 18, height: 10, style: `fill: ${COLOURS.push}` }, svg);
    } else {
      element("line", { x1: x, x2: x + 18, y1: 11, y2: 11, style: `stroke: ${COLOURS[key]}`, "stroke-width": 2,
                        "stroke-dasharray": key === "frame" ? "3 2" : "" }, svg);
    }
    text(label, { x: x + 22, y: 15 }, svg);
    x += 36 + label.length * 6;
  }
}

// The chart of a drive: speed and gauge over time with the pushing frames shaded, axes with
// units, a legend and a marker at the slider's frame. The slider keeps its frame when it can.
export function drawDrive(drive, svg, slider) {
  const frames = drive.frames;
  svg.replaceChildren();
  svg.setAttribute("viewBox", `0 0 ${WIDTH} ${HEIGHT}`);
  // The speed axis ends on a round tick above the top speed.
  const fastest = Math.max(1, ...frames.map((frame) => frame.speed));
  const topSpeed = tickStep(fastest, 4) * Math.ceil(fastest / tickStep(fastest, 4));
  const seconds = Math.max(frames.at(-1)?.seconds ?? 1, 1e-3);
  const plotHeight = PLOT.bottom - PLOT.top;
  const x = (frame) => PLOT.left + (frame.seconds / seconds) * (PLOT.right - PLOT.left);
  const frameWidth = Math.max(1, (PLOT.right - PLOT.left) / Math.max(1, frames.length));
  for (const frame of frames) {
    if (frame.force !== null) {
      element("rect", { x: x(frame) - frameWidth, y: PLOT.top, width: frameWidth + 0.5, height: plotHeight,
                        style: `fill: ${COLOURS.push}` }, svg);
    }
  }
  axes(svg, topSpeed, seconds);
  const line = (value, name) => {
    const points = frames.map((frame) => [x(frame), value(frame)])
      .filter(([, y]) => y !== null).map(([px, y]) => `${px.toFixed(1)},${y.toFixed(1)}`);
    element("polyline", { points: points.join(" "), fill: "none", style: `stroke: ${COLOURS[name]}`, "stroke-width": 1.5,
                          class: name }, svg);
  };
  line((frame) => PLOT.bottom - (frame.speed / topSpeed) * plotHeight, "speed");
  line((frame) => (frame.gauge === null ? null : PLOT.bottom - (frame.gauge / 100) * plotHeight), "gauge");
  legend(svg);
  element("line", { y1: PLOT.top, y2: PLOT.bottom, style: `stroke: ${COLOURS.frame}`, "stroke-width": 1.5,
                    "stroke-dasharray": "3 2", class: "frame-marker" }, svg);
  svg.dataset.seconds = seconds;
  const kept = Number(slider.value);
  slider.min = 1;
  slider.max = frames.length;
  slider.value = Math.min(Math.max(1, kept), frames.length);
}

function markFrame(svg, frame) {
  const marker = svg.querySelector(".frame-marker");
  if (!marker) return;
  const x = PLOT.left + (frame.seconds / Number(svg.dataset.seconds)) * (PLOT.right - PLOT.left);
  marker.setAttribute("x1", x);
  marker.setAttribute("x2", x);
}

// Plays the drive from the slider's frame at the drive's own pace; the button pauses it again.
export function player(button, slider, show) {
  let timer = null;
  const stop = () => {
    clearInterval(timer);
    timer = null;
    button.textContent = "Play";
    button.setAttribute("aria-label", "Play the drive");
  };
  button.addEventListener("click", () => {
    if (timer !== null) return stop();
    if (Number(slider.value) >= Number(slider.max)) slider.value = slider.min;
    button.textContent = "Pause";
    button.setAttribute("aria-label", "Pause the drive");
    timer = setInterval(() => {
      if (Number(slider.value) >= Number(slider.max)) return stop();
      slider.value = Number(slider.value) + 1;
      show();
    }, FRAME_MS);
    return undefined;
  });
}

// The screen's lower left, where the gauge sits, as the simulator's gauge picture enlarges it.
const CLOSE_UP = { left: 0.15, top: 0.8, right: 0.33, bottom: 0.97 };
const SCREEN_HEIGHT = 768;
const TEXT_HEIGHT_PER_SCALE = 0.075;  // game text at scale 1, as a fraction of the screen height

// The gauge as the host draws it in this frame, from the shapes the simulator decoded from the
// frame's drawing calls (simulator/gauge_shapes.h), with a line per call. Texture pixels are not
// available: a texture is a white wash at its opacity, the outline a frame, the fill its colour.
function drawGauge(drawn, svg, notes) {
  const width = drawn.widescreen ? 1366 : 1024;
  const x = (fraction) => fraction * width;
  const y = (fraction) => fraction * SCREEN_HEIGHT;
  svg.replaceChildren();
  svg.setAttribute("viewBox", `${x(CLOSE_UP.left)} ${y(CLOSE_UP.top)} ` +
                   `${x(CLOSE_UP.right - CLOSE_UP.left)} ${y(CLOSE_UP.bottom - CLOSE_UP.top)}`);
  element("rect", { x: 0, y: 0, width, height: SCREEN_HEIGHT, fill: "#343834" }, svg);
  for (const shape of drawn.shapes) {
    const [red, green, blue, alpha] = shape.colour.map((part) => Math.round(part * 255));
    const colour = `rgb(${red},${green},${blue})`;
    const box = { x: x(shape.x - shape.width / 2), y: y(shape.y - shape.height / 2),
                  width: x(shape.width), height: y(shape.height), opacity: alpha / 255 };
    if (shape.kind === "number") {
      const size = y(shape.textScale * TEXT_HEIGHT_PER_SCALE);
      const text = element("text", { x: x(shape.x), y: y(shape.y) + size, "font-size": size,
                                     "font-weight": "bold", fill: "white", class: "gauge-number" }, svg);
      text.textContent = shape.text;
    } else if (shape.kind === "outline") {
      element("rect", { ...box, fill: "none", stroke: "#ebebeb", "stroke-width": 1 }, svg);
    } else {
      element("rect", { ...box, fill: shape.kind === "sprite" ? "white" : colour,
                        class: `gauge-${shape.kind}` }, svg);
    }
  }
  notes.textContent = drawn.shapes.length === 0 ? "nothing drawn in this frame"
    : drawn.shapes.map((shape) => shape.note).join("\n");
}

// The frame's readout and the gauge as the host draws it.
export function showFrame(drive, number, readout, gauge, notes, chart) {
  const frame = drive.frames[number - 1];
  if (!frame) return;
  markFrame(chart, frame);
  const level = frame.gauge === null ? "not shown" : `${frame.gauge.toFixed(1)} (${frame.display})`;
  readout.textContent = [
    `frame ${frame.frame} · ${frame.seconds.toFixed(2)} s · speed ${frame.speed.toFixed(1)} m/s (${(frame.speed * KMH_PER_MPS).toFixed(0)} km/h) · ` +
      `gauge ${level}${frame.force !== null ? " · BOOST" : ""}` +
      ` · flames ${frame.flames} · bursts ${frame.bursts} · puffs ${frame.puffs}`,
    ...frame.events,
  ].join("\n");
  readout.dataset.gauge = frame.gauge ?? "";
  drawGauge(frame.drawn, gauge, notes);
}
