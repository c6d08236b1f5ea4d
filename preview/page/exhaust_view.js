// The exhaust view: the car's bounding box from above and from its right side with every emitter
// the plug-in started, as the simulator's exhaust picture shows them (simulator/exhaust_picture.cpp):
// a point, an arrow the way the effect points (a ring when it points mostly at the viewer or
// away) and the labels the simulator gives the effects at that point, beside the car and moved
// apart where they would overlap; a bar under each view gives the scale in metres.
const SVG = "http://www.w3.org/2000/svg";
const WIDTH = 620;       // the car's length with room around it, in pixels
const MOST_SCALE = 160;  // pixels per world unit, at most
const PADDING = 0.35;    // world units around the box and the emitters
const ARROW = 0.45;      // world units
const END_ON_SHARE = 0.2;
const LABEL_GAP = 12;    // pixels between the view and its labels
const LABEL_LINE = 14;   // pixels from one label line to the next
const LABEL_CHARACTER = 6.2;  // pixels per character of a label, about
const SCALE_BAR_ROOM = 30;
const COLOURS = { flame: "#e04d0d", burst: "#0d80b8", splutter: "#806199" };
const INK = "#262626";

function element(name, attributes, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (parent) parent.appendChild(node);
  return node;
}

// The world region both views show.
function extentOf(box, effects) {
  const low = [...box.min];
  const high = [...box.max];
  for (const effect of effects) {
    for (let axis = 0; axis < 3; axis += 1) {
      low[axis] = Math.min(low[axis], effect.offset[axis]);
      high[axis] = Math.max(high[axis], effect.offset[axis]);
    }
  }
  return { low: low.map((value) => value - PADDING), high: high.map((value) => value + PADDING) };
}

// What both views share, and keep while a point is dragged: the world region they show and the
// room left and right of it for the labels of the rear and the front points.
function frameOf(answer) {
  const extent = extentOf(answer.box, answer.effects);
  const middle = (extent.low[1] + extent.high[1]) / 2;
  const room = (front) => LABEL_GAP + Math.max(40, ...[...answer.above, ...answer.right]
    .filter((point) => (point.along >= middle) === front)
    .flatMap((point) => point.labels.map((label) => label.text.length * LABEL_CHARACTER)));
  return { extent, rearRoom: room(false), frontRoom: room(true) };
}

// A view's mapping between car coordinates and pixels: along the car (y) to the right, across it
// down the page (x from above, -z from the right side).
export class ViewGeometry {
  constructor(above, frame) {
    this.above = above;
    this.frame = frame;
    this.extent = frame.extent;
    this.scale = Math.min(MOST_SCALE, WIDTH / (this.extent.high[1] - this.extent.low[1]));
    this.left = frame.rearRoom;
    this.top = 10;
  }
  acrossLow() { return this.above ? this.extent.low[0] : -this.extent.high[2]; }
  acrossHigh() { return this.above ? this.extent.high[0] : -this.extent.low[2]; }
  width() { return (this.extent.high[1] - this.extent.low[1]) * this.scale; }
  height() { return (this.acrossHigh() - this.acrossLow()) * this.scale; }
  x(along) { return this.left + (along - this.extent.low[1]) * this.scale; }
  y(across) { return this.top + ((this.above ? across : -across) - this.acrossLow()) * this.scale; }
  // The car coordinates (along, across) of a pixel; across is x from above, z from the side.
  carAt(x, y) {
    const along = (x - this.left) / this.scale + this.extent.low[1];
    const down = (y - this.top) / this.scale + this.acrossLow();
    return { along, across: this.above ? down : -down };
  }
}

// A bar of a round length in metres under the view.
function scaleBar(svg, geometry) {
  const metres = [0.25, 0.5, 1, 2].findLast((length) => length * geometry.scale <= geometry.width() / 3) ?? 0.25;
  const y = geometry.top + geometry.height() + 12;
  const x = geometry.left;
  const length = metres * geometry.scale;
  element("path", { d: `M${x},${y - 4} v4 h${length} v-4`, fill: "none", stroke: INK, "stroke-width": 1.2,
                    class: "scale-bar" }, svg);
  element("text", { x: x + length + 6, y: y + 4, fill: INK, class: "label" }, svg).textContent = `${metres} m`;
}

// Labels beside the view at the height of their points, pushed down where they would overlap,
// with a leader line from a point whose labels had to move.
function placeLabels(svg, geometry, placed) {
  let bottom = 0;
  for (const rear of [true, false]) {
    let next = -Infinity;
    const side = placed.filter((point) => point.rear === rear).sort((one, other) => one.y - other.y);
    for (const point of side) {
      const top = Math.max(point.y, next);
      const x = rear ? geometry.left - LABEL_GAP : geometry.left + geometry.width() + LABEL_GAP;
      if (top - point.y > 2) {
        element("line", { x1: point.x, y1: point.y, x2: x, y2: top, stroke: "#9998", "stroke-width": 0.8 }, svg);
      }
      point.labels.forEach((label, index) => {
        const text = element("text", { x, y: top + 4 + index * LABEL_LINE, "text-anchor": rear ? "end" : "start",
                                        fill: label.family ? COLOURS[label.family] : INK, class: "label" }, svg);
        text.textContent = label.text;
      });
      next = top + point.labels.length * LABEL_LINE;
      bottom = Math.max(bottom, next);
    }
  }
  return bottom;
}

function drawView(svg, geometry, box, effects, points) {
  svg.replaceChildren();
  element("rect", { x: geometry.left, y: geometry.top, width: geometry.width(),
                    height: geometry.height(), fill: "#f4f4f4" }, svg);
  const corner = [geometry.x(box.min[1]), geometry.y(geometry.above ? box.min[0] : box.min[2])];
  const opposite = [geometry.x(box.max[1]), geometry.y(geometry.above ? box.max[0] : box.max[2])];
  element("rect", { x: corner[0], y: Math.min(corner[1], opposite[1]),
                    width: opposite[0] - corner[0], height: Math.abs(opposite[1] - corner[1]),
                    fill: "#edf2fa", stroke: "#5973a0", "stroke-width": 1.5, class: "box" }, svg);
  // Flames last, on top of the bursts and puffs that share their place.
  for (const effect of [...effects].reverse()) {
    const x = geometry.x(effect.offset[1]);
    const y = geometry.y(geometry.above ? effect.offset[0] : effect.offset[2]);
    const dx = effect.direction[1] * ARROW * geometry.scale;
    const dy = (geometry.above ? effect.direction[0] : -effect.direction[2]) * ARROW * geometry.scale;
    const colour = COLOURS[effect.family];
    if (Math.hypot(dx, dy) < END_ON_SHARE * ARROW * geometry.scale) {
      element("circle", { cx: x, cy: y, r: 7.5, fill: "none", stroke: colour, "stroke-width": 1.6,
                          class: "ring" }, svg);
    } else {
      element("line", { x1: x, y1: y, x2: x + dx, y2: y + dy, stroke: colour, "stroke-width": 1.6,
                        "marker-end": `url(#head-${effect.family})`, class: "arrow" }, svg);
    }
  }
  const placed = [];
  for (const point of points) {
    const x = geometry.x(point.along);
    const y = geometry.y(point.across);
    const marker = element("circle", { cx: x, cy: y, r: 4.5, fill: INK, class: "emitter" }, svg);
    marker.dataset.along = point.along;
    marker.dataset.across = point.across;
    marker.dataset.labels = point.labels.map((label) => label.text).join("\n");
    placed.push({ x, y, rear: x < geometry.left + geometry.width() / 2, labels: point.labels });
  }
  const labelsEnd = placeLabels(svg, geometry, placed);
  scaleBar(svg, geometry);
  const width = geometry.left + geometry.width() + geometry.frame.frontRoom;
  const height = Math.max(geometry.top + geometry.height() + SCALE_BAR_ROOM, labelsEnd + 6);
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  svg.setAttribute("width", width);
  svg.setAttribute("height", height);
}

function arrowHeads(svg) {
  const defs = element("defs", {}, svg);
  for (const [family, colour] of Object.entries(COLOURS)) {
    const marker = element("marker", { id: `head-${family}`, viewBox: "0 0 10 10", refX: 9, refY: 5,
                                       markerWidth: 7, markerHeight: 7, orient: "auto" }, defs);
    element("path", { d: "M0,0 L10,5 L0,10 z", fill: colour }, marker);
  }
}

// Draws both views and the list from an exhaust answer; returns the top view's geometry, for
// dragging its points. While a point is dragged the views keep the region they had (`kept`), so
// the drawing does not move under the pointer.
export function drawExhaust(answer, aboveSvg, rightSvg, list, kept = null) {
  const frame = kept ?? frameOf(answer);
  const above = new ViewGeometry(true, frame);
  drawView(aboveSvg, above, answer.box, answer.effects, answer.above);
  drawView(rightSvg, new ViewGeometry(false, frame), answer.box, answer.effects, answer.right);
  arrowHeads(aboveSvg);
  arrowHeads(rightSvg);
  list.replaceChildren(...answer.listing.map((line, index) => {
    const item = document.createElement("li");
    item.textContent = line;
    const effect = answer.effects[index];
    if (effect) item.style.color = COLOURS[effect.family];
    return item;
  }));
  return above;
}
