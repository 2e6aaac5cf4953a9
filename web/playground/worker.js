// SPDX-License-Identifier: MIT
// The playground's worker: it holds the two pictures and draws every frame
// the page asks for with the orvanta package. scripts/build-playground
// bundles it with the package and its module into one plain script.

export function serve(orvantaReady) {
  let pictures = null;
  const ready = orvantaReady.then(
    (orvanta) => {
      self.postMessage({effects: orvanta.effects()});
      return orvanta;
    },
    (error) => self.postMessage({error: `the package cannot start: ${error.message}`}),
  );
  self.onmessage = async ({data}) => {
    const orvanta = await ready;
    if (data.pictures) {
      pictures = data.pictures;
    } else if (data.draw) {
      try {
        const started = performance.now();
        const frame = orvanta.drawFrame(pictures.from, pictures.to, data.draw);
        const milliseconds = performance.now() - started;
        const {width, height, data: pixels} = frame;
        self.postMessage({frame: {width, height, data: pixels.buffer, options: data.draw, milliseconds}}, [pixels.buffer]);
      } catch (error) {
        self.postMessage({error: error.message});
      }
    }
  };
}
