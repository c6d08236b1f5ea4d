// A drive drawn from the frames the simulator observed: speed and gauge over the frames with the
// pushing frames shaded, and, for the frame the slider points at, what the player saw.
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

// The frame's readout and the gauge as the plug-in showed it: a bar filled to its level, or the
// level as a number in the base game.
export function showFrame(drive, number, readout, gauge) {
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
  gauge.replaceChildren();
  if (frame.gauge === null) return;
  if (frame.display === "number") {
    gauge.textContent = frame.gauge.toFixed(0);
    return;
  }
  const fill = document.createElement("div");
  fill.className = "gauge-fill";
  fill.style.width = `${frame.gauge}%`;
  gauge.appendChild(fill);
}
