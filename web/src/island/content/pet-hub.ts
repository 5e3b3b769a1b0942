// The hub's Pet tab: care, water, the daily recap and the pet's own buttons.
import type { ClipboardSuggestion } from "../../services/smart-clipboard";
import { byId, onClick, setText, type IslandViewContext } from "../views/view-context";
import type { Readouts } from "../views/readouts";
import { Feature } from "../../lifecycle/feature";
import type { DailyProductivity } from "../../services/daily-productivity";
import type { Bus } from "../../bus/event-bus";
import type { PetRequestEvents } from "../../app/pet-request-events";
import type { SmartClipboardEvents } from "../../services/smart-clipboard";
import type { RoamingPetEvents } from "../../app/roaming-pet-events";
import type { GamificationManager } from "../../services/gamification-manager";
import type { LanguageManager } from "../../i18n/language-manager";
import type { MoodManager } from "../../services/mood-manager";
import type { PetCare } from "../../services/pet-care";
import type { SmartClipboard } from "../../services/smart-clipboard";
import type { SoundEngine } from "../../services/sound-engine";
import type { WellnessManager } from "../../services/wellness-manager";

/** What the Pet tab uses of the page's services. */
export interface PetHubServices {
  dailyProductivity: DailyProductivity;
  eventBus: Bus<PetRequestEvents & SmartClipboardEvents & RoamingPetEvents>;
  gamificationManager: GamificationManager;
  languageManager: LanguageManager;
  moodManager: MoodManager;
  petCare: PetCare;
  smartClipboard: SmartClipboard;
  soundEngine: SoundEngine;
  wellnessManager: WellnessManager;
}

/** The Pet tab of the hub: care, water, actions and the day's recap. */
export class PetHub extends Feature {
  isChasingCursor = false;

  constructor(
    private readonly ctx: IslandViewContext,
    private readonly services: PetHubServices,
    private readonly readouts: Readouts,
  ) {
    super();
  }

  /** Wires the tab's buttons and bus listeners. */
  override start(): void {
    const { root, collapse, requestState } = this.ctx;

    const { services } = this;
    const { eventBus: bus, petCare, moodManager, soundEngine, languageManager } = services;

    const careAction = (
      act: () => { xpAwarded: number },
      reason: string,
      hop: string,
      chirp: "happy" | "purr",
      say: (() => string) | null,
    ) => {
      const result = act();
      this.award(result.xpAwarded, reason);
      moodManager.triggerHappyHop(hop);
      soundEngine.playCuteChirp(chirp);
      bus.emit("pet:action", { type: "state", payload: "happy" });
      if (say) bus.emit("pet:say", { text: say() });
      this.refreshPetCareUI();
      this.readouts.updateLevelBadge();
      this.refreshDailyRecapUI();
    };
    const hub = () => languageManager.t().petHub;
    const handlers: [string, () => void][] = [
      [
        "btn-care-cookie",
        () =>
          careAction(
            () => petCare.feedCookie(),
            "Fed cookie",
            "Cookie fed",
            "happy",
            () => hub().cookieFedMsg,
          ),
      ],
      [
        "btn-care-tea",
        () =>
          careAction(
            () => petCare.giveTea(),
            "Gave mint tea",
            "Mint tea given",
            "purr",
            () => hub().teaGivenMsg,
          ),
      ],
      [
        "btn-pet-pat",
        () => careAction(() => petCare.pat(), "Petted Pelko", "Petted by user", "happy", null),
      ],
      ["btn-water-drink", () => this.drinkWater()],
      [
        "btn-pet-chase",
        () => {
          collapse();
          bus.emit("pet:toggle-chase-cursor", !this.isChasingCursor);
        },
      ],
      [
        "btn-pet-star",
        () => {
          collapse();
          bus.emit("pet:drop-star", {});
        },
      ],
      [
        "btn-pet-dance",
        () => {
          soundEngine.playCuteChirp("happy");
          bus.emit("pet:action", { type: "state", payload: "dance" });
        },
      ],
      ["btn-pet-sleep", () => requestState("collapsed")],
      [
        "btn-pet-free",
        () => {
          collapse();
          bus.emit("app:toggle-mode", {});
        },
      ],
      ["btn-pet-color", () => this.readouts.triggerColorPicker()],
      ["btn-smart-clip-format", () => void this.formatClipboardJson()],
      ["btn-smart-clip-close", () => this.hideClipboardPill()],
    ];
    for (const [id, handler] of handlers) this.own(onClick(root, id, handler));

    this.own(
      bus.on("pet:chase-state-changed", (chasing) => {
        this.isChasingCursor = Boolean(chasing);
        this.updateChaseButtonLabel();
      }),
    );
    this.own(
      bus.on("pet:star-caught", () => {
        this.refreshDailyRecapUI();
        this.readouts.updateLevelBadge();
      }),
    );
    this.own(bus.on("clipboard:action-suggested", (s) => this.onSuggestion(s)));
  }

  /** A glass of water: its experience for the progress record and today's tally, a chirp, the views. */
  drinkWater(): void {
    const { wellnessManager, soundEngine } = this.services;
    this.award(wellnessManager.drinkWater().xpAwarded, "Drank water");
    soundEngine.playCuteChirp("happy");
    this.refreshWaterUI();
    this.readouts.updateLevelBadge();
    this.refreshDailyRecapUI();
  }

  /** Experience for the progress record and for today's tally. */
  private award(xp: number, reason: string): void {
    const { gamificationManager, dailyProductivity } = this.services;
    gamificationManager.addXP(xp, reason);
    dailyProductivity.recordXP(xp);
  }

  refreshPetCareUI(): void {
    const { energy, happiness } = this.services.petCare.applyDecay();
    this.setMeter("care-energy", energy);
    this.setMeter("care-happy", happiness);
  }

  refreshWaterUI(): void {
    const { waterGlasses, waterGoal } = this.services.wellnessManager.getState();
    setText(this.ctx.root, "water-count-val", `${waterGlasses} / ${waterGoal}`);
    const fill = byId(this.ctx.root, "water-progress-fill");
    if (fill) fill.style.width = `${Math.min(100, Math.round((waterGlasses / waterGoal) * 100))}%`;
  }

  refreshDailyRecapUI(): void {
    const { root } = this.ctx;

    const { services } = this;
    const today = services.dailyProductivity.getTodayStats();
    setText(root, "recap-focus-val", `${today.focusMinutes}m`);
    setText(root, "recap-xp-val", String(today.xpEarned));
    setText(root, "recap-stars-val", String(services.wellnessManager.getState().starsCaught));
    setText(root, "recap-streak-val", `${services.gamificationManager.getStats().streakDays}d`);
  }

  updateChaseButtonLabel(): void {
    const button = byId(this.ctx.root, "btn-pet-chase");
    if (!button) return;
    const texts = this.services.languageManager.t().petHub;
    button.textContent = this.isChasingCursor ? texts.stopChase : texts.chaseCursor;
    button.classList.toggle("active-toggle", this.isChasingCursor);
  }

  syncPetNameUI(): void {
    setText(this.ctx.root, "expanded-pet-name", this.services.wellnessManager.getPetName());
  }

  private setMeter(prefix: string, value: number): void {
    setText(this.ctx.root, `${prefix}-val`, `${value}%`);
    const fill = byId(this.ctx.root, `${prefix}-fill`);
    if (fill) fill.style.width = `${value}%`;
  }

  private onSuggestion(suggestion: ClipboardSuggestion | null | undefined): void {
    if (suggestion?.type !== "json") return;
    const pill = byId(this.ctx.root, "smart-clipboard-pill");
    if (pill) pill.style.display = "flex";
  }

  private hideClipboardPill(): void {
    const pill = byId(this.ctx.root, "smart-clipboard-pill");
    if (pill) pill.style.display = "none";
  }

  /** Writes the offered JSON back pretty-printed; whatever fails, the pill goes. */
  private async formatClipboardJson(): Promise<void> {
    this.hideClipboardPill();
    const suggestion = this.services.smartClipboard.getCurrentSuggestion();
    if (suggestion?.type !== "json") return;
    try {
      const pretty = JSON.stringify(JSON.parse(suggestion.content), null, 2);
      await this.ctx.win.navigator.clipboard.writeText(pretty);
      this.services.soundEngine.playCuteChirp("happy");
    } catch {
      // Text that only looked like JSON, or a refused clipboard: nothing to do.
    }
  }
}
