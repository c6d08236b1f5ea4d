// A drive drawn from the frames the simulator observed: speed and gauge over the frames with the
// pushing frames shaded, and, for the frame the slider points at, what the player saw and the
// gauge as the host draws it.
const SVG = "http://www.w3.org/2000/svg";
const WIDTH = 900;
const HEIGHT = 200;

function element(name, attributes, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  parent.appendChild(node);
  return node;
}

export function drawDrive(drive, svg, slider) {
  const frames = drive.frames;
  svg.replaceChildren();
  svg.setAttribute("viewBox", `0 0 ${WIDTH} ${HEIGHT}`);
  const topSpeed = Math.max(1, ...frames.map((frame) => frame.speed));
  const x = (index) => (index / Math.max(1, frames.length - 1)) * WIDTH;
  frames.forEach((frame, index) => {
    if (frame.force !== null) {
      element("rect", { x: x(index), y: 0, width: Math.max(1, WIDTH / frames.length), height: HEIGHT,
                        fill: "#fde3cf" }, svg);
    }
  });
  const line = (value, colour, name) => {
    const points = frames.map((frame, index) => [x(index), value(frame)])
      .filter(([, y]) => y !== null).map(([px, y]) => `${px.toFixed(1)},${y.toFixed(1)}`);
    element("polyline", { points: points.join(" "), fill: "none", stroke: colour, "stroke-width": 1.5,
                          class: name }, svg);
  };
  line((frame) => HEIGHT - (frame.speed / topSpeed) * (HEIGHT - 10), "#2a5599", "speed");
  line((frame) => (frame.gauge === null ? null : HEIGHT - (frame.gauge / 100) * (HEIGHT - 10)),
       "#1a8a3a", "gauge");
  slider.min = 1;
  slider.max = frames.length;
  slider.value = 1;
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
export function showFrame(drive, number, readout, gauge, notes) {
  const frame = drive.frames[number - 1];
  if (!frame) return;
  const level = frame.gauge === null ? "not shown" : `${frame.gauge.toFixed(1)} (${frame.display})`;
  readout.textContent = [
    `frame ${frame.frame} · ${frame.seconds.toFixed(2)} s · speed ${frame.speed.toFixed(1)} m/s · ` +
      `gauge ${level}${frame.force !== null ? " · BOOST" : ""}` +
      ` · flames ${frame.flames} · bursts ${frame.bursts} · puffs ${frame.puffs}`,
    ...frame.events,
  ].join("\n");
  readout.dataset.gauge = frame.gauge ?? "";
  drawGauge(frame.drawn, gauge, notes);
}
