  // The page's words in its reader's language. Every language of web/i18n/
  // is built into the page (the element #catalogs); the first of the
  // browser's languages that one of them serves is chosen, English when
  // none does. The markup's own texts are English and name their key:
  //   data-i18n="send.title"           the element's text (its icons stay
  //                                    first; a child with data-slot="x"
  //                                    stands where the text says {x})
  //   data-i18n-placeholder="key"      likewise an attribute: title,
  //                                    placeholder, aria-label, aria-description
  // Scripts word what they show with t(key, values): "{name}" is replaced by
  // values.name (a number in the language's digits), and a text with plural
  // forms ({"one": …, "other": …}) takes the form of values.n.
  "use strict";
  const texts = (() => {
    const catalogs = JSON.parse(document.getElementById("catalogs").textContent);
    const rightToLeft = ["ar", "fa", "he", "ur"];
    // "de-AT" is served by "de", "pt" by "pt-BR", "zh" by "zh-CN" unless it
    // asks for the traditional script.
    function serves(shipped, wanted) {
      const [have, want] = [shipped.toLowerCase(), wanted.toLowerCase()];
      if (have === want) return true;
      if (have.split("-")[0] !== want.split("-")[0]) return false;
      return !(want.startsWith("zh") && /-(hant|tw|hk|mo)\b/.test(want));
    }
    const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"];
    const language = wanted.map(w => Object.keys(catalogs).find(have => serves(have, w))).find(Boolean) || "en";
    const catalog = catalogs[language];
    const english = catalogs.en;
    const numbers = new Intl.NumberFormat(language);
    const decimals = new Intl.NumberFormat(language, { minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false });
    const plurals = new Intl.PluralRules(language);

    function lookup(key) {
      const [section, name] = key.split(/\.(.*)/);
      const found = (catalog[section] || {})[name];
      return found !== undefined ? found : (english[section] || {})[name];
    }
    // The text of `key` with its placeholders filled.
    function t(key, values = {}) {
      let text = lookup(key);
      if (text === undefined) return key;
      if (typeof text === "object") text = text[plurals.select(values.n)] || text.other;
      return text.replace(/\{(\w+)\}/g, (whole, name) => {
        const value = values[name];
        if (value === undefined) return whole;
        return typeof value === "number" ? numbers.format(value) : String(value);
      });
    }
    // One decimal, with the language's decimal sign: "1.5", "1,5".
    function decimal(x) { return decimals.format(x); }

    // The text of `key` in `element`: icons first, slots at their places.
    function fill(element, key) {
      const slots = new Map(Array.from(element.querySelectorAll(":scope > [data-slot]"), s => [s.dataset.slot, s]));
      const icons = Array.from(element.children).filter(child => !child.hasAttribute("data-slot"));
      const parts = lookup(key).split(/\{(\w+)\}/).map((part, i) => (i % 2 ? slots.get(part) || "" : part));
      element.replaceChildren(...icons, ...parts.filter(part => part !== ""));
    }
    const attributes = ["title", "placeholder", "aria-label", "aria-description"];
    function apply(root) {
      for (const element of root.querySelectorAll("[data-i18n]")) fill(element, element.dataset.i18n);
      for (const name of attributes)
        for (const element of root.querySelectorAll(`[data-i18n-${name}]`))
          element.setAttribute(name, t(element.getAttribute(`data-i18n-${name}`)));
    }

    document.documentElement.lang = language;
    document.documentElement.dir = rightToLeft.includes(language.split("-")[0]) ? "rtl" : "ltr";
    if (language !== "en") {
      apply(document);
      for (const template of document.querySelectorAll("template")) apply(template.content);
    }
    return { language, t, decimal };
  })();
  const t = texts.t;
