// Reads the usage meters a Claude or Cursor usage page shows, as rows
// {name, percent, reset, count}, and leaves one observer behind that tells the program
// when the shown figures change. Runs in the program's own script world: it shares the
// page's document, never the page's variables, and reads only what the page displays.
(function (provider, hosts) {
  'use strict';
  const claude = provider === 'claude';
  const place = window.location;
  const path = place.pathname;
  if (place.protocol !== 'https:' || place.port !== '') return [];
  if (claude) {
    if (place.hostname !== hosts.claude) return [];
    const usagePath = path === '/settings/usage' || path === '/settings/usage/';
    if (!usagePath && !(path === '/new' && place.hash === '#settings/usage')) return [];
  } else {
    if (place.hostname !== hosts.cursor && place.hostname !== 'www.' + hosts.cursor) return [];
    if (path !== '/dashboard/spending' && path !== '/dashboard/spending/') return [];
  }

  const shown = (element) => (element && element.innerText) || '';

  let scope = document.body;
  if (claude && place.hash === '#settings/usage') {
    // The usage settings sit in a dialog over the chat: only its meters count.
    scope = null;
    const heading = Array.from(document.querySelectorAll('h2, h3, [role="heading"]'))
                        .find((element) => /^your usage( limits)?(\s|$)/i.test(shown(element).trim()));
    for (let element = heading; element && element !== document.body; element = element.parentElement) {
      const text = shown(element);
      if (text.includes('%') && /all models|this week/i.test(text)) {
        scope = element;
        break;
      }
    }
  }
  if (!scope) return [];

  const meters = /\d+(?:[.,]\d+)?\s*%|[\d,.]+\s*(?:of|\/)\s*[\d,.]+\s*(?:requests|credits|messages|tokens)/gi;
  const signature = () => (shown(scope).match(meters) || []).join('|');
  const handler = window.usageChangedHandler;
  if (handler && window.usageMeterScope !== scope) {
    if (window.usageMeterObserver) window.usageMeterObserver.disconnect();
    window.usageMeterScope = scope;
    let recorded = signature();
    const observer = new MutationObserver(() => {
      const current = signature();
      if (current === recorded) return;
      recorded = current;
      // The program cannot tell frames apart, so only the top window speaks.
      if (window.top === window) handler.usageChanged(null);
    });
    observer.observe(scope, {childList: true, subtree: true, characterData: true});
    window.usageMeterObserver = observer;
  }

  const now = Date.now();
  const resetTime = (text) => {
    if (!text) return null;
    const relative = /^resets? in (.*)$/i.exec(text);
    if (relative) {
      const units = {d: 86400, day: 86400, days: 86400, h: 3600, hr: 3600, hrs: 3600, hour: 3600, hours: 3600,
                     m: 60, min: 60, mins: 60, minute: 60, minutes: 60};
      let seconds = 0;
      for (const part of relative[1].matchAll(/(\d+)\s*(days?|d|hours?|hrs?|h|minutes?|mins?|m)\b/gi)) {
        seconds += Number(part[1]) * units[part[2].toLowerCase()];
      }
      return seconds === 0 ? null : Math.floor(now / 1000) + seconds;
    }
    const clock = /^resets?\s+(?:(?:on\s+)?(sun|mon|tue|wed|thu|fri|sat)[a-z]*[, ]+)?(?:at\s+)?(\d{1,2}):(\d{2})\s*(am|pm)?\s*$/i
                      .exec(text);
    if (!clock) return null;
    let hour = Number(clock[2]);
    const minute = Number(clock[3]);
    const half = clock[4] ? clock[4].toLowerCase() : null;
    if (hour > (half ? 12 : 23) || minute > 59) return null;
    if (half) hour = (hour % 12) + (half === 'pm' ? 12 : 0);
    const moment = new Date(now);
    moment.setHours(hour, minute, 0, 0);
    if (clock[1]) {
      const weekday = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat'].indexOf(clock[1].toLowerCase());
      moment.setDate(moment.getDate() + ((weekday - new Date(now).getDay() + 7) % 7));
    }
    if (moment.getTime() <= now) moment.setDate(moment.getDate() + (clock[1] ? 7 : 1));
    return moment.getTime() / 1000;
  };

  const text = shown(scope);
  if (!claude) {
    const countdown = (pattern) => {
      const found = pattern.exec(text);
      return found ? resetTime('Resets in ' + found[1]) : null;
    };
    const plan = countdown(/Usage limits reset on [^()\n]+\s*\(([^)]*) left\)/i);
    const weekly = countdown(/Weekly usage[\s\S]{0,100}?Resets [^()\n]+\s*\(([^)]*) left\)/i);
    const rows = [];
    for (const [name, pattern, reset] of [
           ['Cursor Models', /(?:^|\n)Cursor Models\s+(?:Includes [^%\n]*?\s+)?(\d+(?:\.\d+)?)% used/i, plan],
           ['Other Models', /(?:^|\n)Other Models\s+(\d+(?:\.\d+)?)% used/i, plan],
           ['Grok Bot weekly', /(?:^|\n)Weekly usage\s+(\d+(?:\.\d+)?)% used/i, weekly],
         ]) {
      const found = pattern.exec(text);
      if (found && Number(found[1]) <= 100) rows.push({name, percent: Number(found[1]), reset, count: null});
    }
    return rows;
  }

  const lines = text.split(/\r?\n/)
                    .flatMap((line) => line.trim().split(/\s+(?=resets? (?:at|in|mon|tue|wed|thu|fri|sat|sun))/i))
                    .map((line) => line.trim())
                    .filter((line) => line.length > 0);
  const labels = {'current session': 'Session', 'all models': 'Weekly', 'this week': 'Weekly',
                  'sonnet only': 'Sonnet', 'opus only': 'Opus'};
  const ends = ['weekly limits', 'extra usage', 'usage credits'];
  const percentLine = /^(\d+(?:\.\d+)?)\s*%\s*(used|remaining)?$/i;
  const countLine = /^[\d,.]+\s*(?:of|\/)\s*[\d,.]+\s*(?:requests|credits|messages|tokens)$/i;
  const rows = [];
  const produced = new Set();
  lines.forEach((line, index) => {
    const name = labels[line.toLowerCase()];
    if (!name || produced.has(name)) return;
    const block = [];
    for (const next of lines.slice(index + 1, index + 7)) {
      if (labels[next.toLowerCase()] || ends.includes(next.toLowerCase())) break;
      block.push(next);
    }
    const percentage = block.map((next) => percentLine.exec(next)).find((found) => found);
    if (!percentage || Number(percentage[1]) > 100) return;
    const remaining = percentage[2] && percentage[2].toLowerCase() === 'remaining';
    const count = block.find((next) => countLine.test(next));
    const reset = block.find((next) => /^resets?\b/i.test(next));
    produced.add(name);
    rows.push({
      name,
      percent: remaining ? 100 - Number(percentage[1]) : Number(percentage[1]),
      reset: resetTime(reset),
      count: count === undefined ? null : count,
    });
  });
  return rows;
})
