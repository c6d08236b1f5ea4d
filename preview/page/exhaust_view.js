// The exhaust view: the car's bounding box from above and from its right side with every emitter
// the plug-in started, drawn from the module's answer (preview/page_api.cpp), which places
// everything with the simulator's own exhaust-view geometry (simulator/exhaust_views.h): the
// points, the arrows or rings, the labels beside the view and the scale bar under it come in
// pixels, so the page keeps no geometry of its own. Colours come from the page's style sheet,
// which follows the system's light or dark theme.
const SVG = "http://www.w3.org/2000/svg";
const FAMILIES = ["flame", "burst", "splutter"];
const MARGIN = 6;  // pixels around what a view draws
const SCALE_BAR_GAP = 12;  // pixels between the view and its scale bar

function element(name, attributes, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  if (parent) parent.appendChild(node);
  return node;
}

const familyClass = (family) => (FAMILIES.includes(family) ? `family-${family}` : "family-none");

function scaleBar(svg, view) {
  const y = view.height + SCALE_BAR_GAP;
  const { metres, length } = view.scaleBar;
  element("path", { d: `M0,${y - 4} v4 h${length} v-4`, fill: "none", "stroke-width": 1.2, class: "scale-bar" }, svg);
  element("text", { x: length + 6, y: y + 4, class: "label ink" }, svg).textContent = `${metres} m`;
}

function arrowHeads(svg) {
  const defs = element("defs", {}, svg);
  for (const family of FAMILIES) {
    const marker = element("marker", { id: `head-${svg.id}-${family}`, viewBox: "0 0 10 10", refX: 9, refY: 5,
                                       markerWidth: 7, markerHeight: 7, orient: "auto", class: familyClass(family) }, defs);
    element("path", { d: "M0,0 L10,5 L0,10 z", fill: "currentColor" }, marker);
  }
}

function drawView(svg, view, keepRegion) {
  svg.replaceChildren();
  arrowHeads(svg);
  element("rect", { x: 0, y: 0, width: view.width, height: view.height, class: "view-ground" }, svg);
  const { box } = view;
  element("rect", { x: box.x, y: box.y, width: box.width, height: box.height, "stroke-width": 1.5, class: "box" }, svg);
  for (const mark of view.marks) {
    const style = { stroke: "currentColor", "stroke-width": 1.6 };
    if (mark.ring) {
      element("circle", { cx: mark.x, cy: mark.y, r: 7.5, fill: "none", ...style, class: `ring ${familyClass(mark.family)}` }, svg);
    } else {
      element("line", { x1: mark.x, y1: mark.y, x2: mark.x + mark.dx, y2: mark.y + mark.dy, ...style,
                        "marker-end": `url(#head-${svg.id}-${mark.family})`, class: `arrow ${familyClass(mark.family)}` }, svg);
    }
  }
  for (const label of view.labels) {
    const colour = familyClass(label.family);
    element("line", { x1: label.pointX, y1: label.pointY, x2: label.textX + (label.rear ? 3 : -3), y2: label.textY,
                      stroke: "currentColor", "stroke-opacity": 0.45, "stroke-width": 0.8, class: `leader ${colour}` }, svg);
    element("text", { x: label.textX, y: label.textY + 4, "text-anchor": label.rear ? "end" : "start",
                      fill: "currentColor", class: `label ${colour}` }, svg).textContent = label.text;
  }
  for (const point of view.points) {
    const marker = element("circle", { cx: point.x, cy: point.y, r: 4.5, class: "emitter ink" }, svg);
    marker.dataset.along = point.along;
    marker.dataset.across = point.across;
    marker.dataset.labels = point.labels.join("\n");
    if (point.emitter) {
      marker.dataset.slot = point.emitter.slot;
      marker.dataset.emitter = point.emitter.number;
    }
  }
  scaleBar(svg, view);
  // While a point is dragged the view keeps its place on the page, so it does not move under
  // the pointer; else it takes the room its labels need.
  if (!keepRegion || !svg.hasAttribute("viewBox")) {
    const drawn = svg.getBBox();
    const width = drawn.width + 2 * MARGIN;
    const height = drawn.height + 2 * MARGIN;
    svg.setAttribute("viewBox", `${drawn.x - MARGIN} ${drawn.y - MARGIN} ${width} ${height}`);
    svg.setAttribute("width", width);
    svg.setAttribute("height", height);
  }
}

// A view's pixel back in the car's coordinates, by the mapping the module gave with the view:
// along the car (y) and across it (x from above, z from the side).
function carMapping(view) {
  const { along, across } = view.toCar;
  return (x, y) => ({ along: along[0] + along[1] * x, across: across[0] + across[1] * y });
}

// Draws both views and the list from an exhaust answer. Returns the region the views show
// (`frame`), which the page sends back while a point is dragged so the drawing keeps it, and
// `carAt`, the car coordinates of a pixel of the view from above. `kept`: a point is being dragged.
export function drawExhaust(answer, aboveSvg, rightSvg, list, kept = null) {
  drawView(aboveSvg, answer.above, kept !== null);
  drawView(rightSvg, answer.right, kept !== null);
  list.replaceChildren(...answer.listing.map((line, index) => {
    const item = document.createElement("li");
    item.textContent = line;
    item.className = familyClass(answer.families[index]);
    return item;
  }));
  return { frame: answer.extent, carAt: carMapping(answer.above) };
}
