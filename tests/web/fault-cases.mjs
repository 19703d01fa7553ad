// Browser cases of what a page address or the stored data can get wrong: a bad address shows the
// usage or the error on the page and reports its exit code, paths the browser cannot keep or read
// are refused, and a damaged record of the saved data is kept aside instead of being written over.
// Added to browser-test.mjs's cases by faultCases(test, helpers).

/// The page's text and exit code once the game has ended (or a timeout error naming the address).
async function endOf(page, query, timeoutMs = 60000) {
  await page.waitForFunction(() => window.strikeExit !== null, { timeout: timeoutMs, polling: 100 })
    .catch(() => { throw new Error(`?${query}: the game never reported an exit code`); });
  return page.evaluate(() => ({
    code: window.strikeExit,
    shown: document.getElementById('ended') ? document.getElementById('ended').textContent : '',
  }));
}

// The IndexedDB database and store the browser's saved data lives in (the folder it is mounted at).
const SAVE_DB = '/persist/strikeline';
const SAVE_FILE = SAVE_DB + '/where.bytes';

export function faultCases(test, { openGame, waitForEvent, expect }) {
  test('a bad address shows its error or the usage on the page with the exit code', async ({ browser, base }) => {
    const wrong = [];
    for (const [query, code, text] of [
      ['stage=abc', 2, '--stage: expected a whole number'],
      ['frames=-1', 2, '--frames: expected a whole number of frames'],
      ['no-such-option', 2, 'unknown option'],
      ['help', 0, 'Usage: strikeline'],
      ['data-dir=/', 2, 'the browser keeps saved data in a folder below /persist/'],
      ['data-dir=/persist/../dev', 2, 'the browser keeps saved data in a folder below /persist/'],
      ['script=/dev/urandom', 4, '/dev/urandom: a device'],
      ['script=/persist', 4, 'a folder, not a file'],
    ]) {
      const page = await openGame(browser, base, query);
      try {
        const end = await endOf(page, query);
        if (end.code !== code) wrong.push(`?${query}: exit code ${end.code}, not ${code}`);
        if (!end.shown.includes(text)) wrong.push(`?${query}: the page does not show "${text}" (it shows "${end.shown.slice(0, 120)}")`);
        if (!end.shown.includes(`exit code ${code}`)) wrong.push(`?${query}: the page does not name exit code ${code}`);
      } catch (e) {
        wrong.push(e.message);
      }
      await page.close();
    }
    if (wrong.length) throw new Error(wrong.join('; '));
  });

  test('a stored record with a damaged mode is kept aside and never written over', async ({ browser, base }) => {
    const context = await browser.createBrowserContext();
    try {
      // A first visit clears stage 0, so the save holds progress.
      let page = await openGame(context, base, 'autoplay&events&stage=0');
      await expect('the first visit never cleared stage 0', waitForEvent(page, 'stage_cleared', 120000));
      await page.waitForFunction(() => (window.strikeSaves || 0) > 0, { timeout: 30000, polling: 100 });
      // Its stored record keeps its bytes but gets a mode that is neither a file nor a folder.
      const before = await page.evaluate(async (db, file) => new Promise((resolve, reject) => {
        const open = indexedDB.open(db);
        open.onerror = () => reject(new Error('cannot open ' + db));
        open.onsuccess = () => {
          const store = open.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
          const get = store.get(file);
          get.onsuccess = () => {
            const record = get.result;
            if (!record) return reject(new Error('no stored ' + file));
            store.put({ ...record, mode: 0o170777 }, file).onsuccess = () => resolve(Array.from(record.contents));
          };
        };
      }), SAVE_DB, SAVE_FILE);
      await page.close();

      // The next visit starts, plays and stores; the damaged record's bytes are kept as .bad.
      page = await openGame(context, base, 'autoplay&events&stage=0');
      await expect('the second visit never set up a stage', waitForEvent(page, 'stage_set_up', 60000));
      await page.waitForFunction(() => (window.strikeSaves || 0) > 0, { timeout: 60000, polling: 100 }).catch(() => {});
      const after = await page.evaluate(async (db, file) => new Promise((resolve) => {
        const open = indexedDB.open(db);
        open.onsuccess = () => {
          const store = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
          const bad = store.get(file + '.bad');
          bad.onsuccess = () => resolve(bad.result ? { mode: bad.result.mode, bytes: Array.from(bad.result.contents) } : null);
        };
      }), SAVE_DB, SAVE_FILE);
      await page.close();
      if (!after) throw new Error('no ' + SAVE_FILE + '.bad: the damaged record was not kept aside');
      if (after.bytes.length !== before.length || after.bytes.some((b, i) => b !== before[i]))
        throw new Error(`the kept record holds ${after.bytes.length} bytes, not the ${before.length} stored`);
      console.log(`  ${before.length} bytes kept as where.bytes.bad (mode ${after.mode.toString(8)})`);
    } finally {
      await context.close();
    }
  });
}
