#include "scene/scene_builder.hpp"

#include <array>
#include <string>

#include "quiz/builtin_controller.hpp"
#include "quiz/quiz_controller.hpp"
#include "screens/camera_aspect.hpp"
#include "screens/delayed_exit.hpp"
#include "screens/language_labels.hpp"
#include "screens/screen_flow.hpp"
#include "services/leaderboard.hpp"
#include "state/language_state.hpp"
#include "state/score_state.hpp"

namespace qlx::scene {

namespace {

using engine::Button;
using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Text;
using engine::TextAlign;

// Panels and buttons: dark and translucent, so the backgrounds show through.
constexpr Color kPanel{0.06f, 0.05f, 0.12f, 0.78f};
constexpr Color kButton{0.20f, 0.16f, 0.42f, 0.92f};
constexpr Color kGold{1.0f, 0.84f, 0.0f, 1.0f};

// A widget: an object with its rectangle, in canvas units from the parent's centre.
SceneObject& Widget(SceneObject& parent, const std::string& name, float x, float y, float w,
                    float h) {
  SceneObject& object = parent.AddChild(name);
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.localPosition = {x, y, 0};
  rect.sizeDelta = {w, h};
  return object;
}

Text& Label(SceneObject& parent, const std::string& name, float x, float y, float w, float h,
            float size, const std::string& text = "", TextAlign align = TextAlign::Center) {
  Text& label = Widget(parent, name, x, y, w, h).AddComponent<Text>();
  label.fontSize = size;
  label.text = text;
  label.alignment = align;
  return label;
}

Image& Panel(SceneObject& parent, const std::string& name, float x, float y, float w, float h,
             Color color = kPanel) {
  Image& image = Widget(parent, name, x, y, w, h).AddComponent<Image>();
  image.color = color;
  return image;
}

// A button with its background image and a caption label inside it.
struct Captioned {
  Button& button;
  Image& image;
  Text& caption;
};

Captioned CaptionedButton(SceneObject& parent, const std::string& name, float x, float y, float w,
                          float h, const std::string& caption_name, float size = 26,
                          const std::string& caption = "") {
  SceneObject& object = Widget(parent, name, x, y, w, h);
  Image& image = object.AddComponent<Image>();
  image.color = kButton;
  Button& button = object.AddComponent<Button>();
  Text& label = Label(object, caption_name, 0, 0, w - 16, h, size, caption);
  label.bold = true;
  return {button, image, label};
}

struct Screens {
  SceneObject* mainMenu;
  SceneObject* soru;
  SceneObject* final;
  SceneObject* pause;
};

struct MainMenu {
  Button* tr = nullptr;
  Button* en = nullptr;
  Button* main = nullptr;
  Button* leaderboard = nullptr;
  Button* exit = nullptr;
  Button* rate = nullptr;
  Button* privacy = nullptr;
  Button* otherGames = nullptr;
  Button* suggestion = nullptr;
  Text* leaders = nullptr;
};

MainMenu BuildMainMenu(SceneObject& screen, NewGecisScript* table, LanguageScript& labels) {
  Panel(screen, "MenuBackground", 0, 0, 1280, 720, {0.04f, 0.03f, 0.09f, 1});
  labels.LumoTxt = &Label(screen, "LumoTxt", 0, 290, 1000, 80, 56);
  labels.LumoTxt->bold = true;
  labels.LumoTxt->color = kGold;

  const Captioned main = CaptionedButton(screen, "MainButton", 0, 150, 420, 100, "Begin", 44);
  labels.Begin = &main.caption;

  labels.LanguagesTxt = &Label(screen, "LanguagesTxt", -480, 60, 260, 40, 24);
  Button& tr =
      CaptionedButton(screen, "TRButton", -540, 10, 110, 56, "TRButtonTxt", 26, "TR").button;
  Button& en =
      CaptionedButton(screen, "ENButton", -420, 10, 110, 56, "ENButtonTxt", 26, "EN").button;
  labels.CurrentLang = &Label(screen, "CurrentLang", -480, -40, 300, 36, 20);

  const Captioned update =
      CaptionedButton(screen, "UpdateButton", 0, 40, 420, 56, "UpdateTxt", 22, "CHECK FOR UPDATES");
  labels.QuestionCounterTxt = &Label(screen, "QuestionCounterTxt", 0, -10, 520, 36, 22);

  Text& leaders = Label(screen, "LeadersTXT", 0, -70, 700, 40, 24);
  const Captioned board =
      CaptionedButton(screen, "LeaderboardButton", 0, -125, 320, 56, "LeaderboardText", 24);
  labels.LeaderboardText = &board.caption;

  const Captioned rate = CaptionedButton(screen, "RateButton", 480, 60, 260, 56, "RateUs", 22);
  labels.RateUs = &rate.caption;
  const Captioned privacy =
      CaptionedButton(screen, "PrivacyButton", 480, -10, 260, 56, "PrivText", 18);
  labels.PrivText = &privacy.caption;
  const Captioned other_games =
      CaptionedButton(screen, "OtherGamesButton", 480, -80, 260, 56, "OtherGamesBTN", 20);
  labels.OtherGamesBTN = &other_games.caption;

  labels.OneriTxt = &Label(screen, "OneriTxt", -480, -110, 300, 36, 22);
  const Captioned suggestion =
      CaptionedButton(screen, "SuggestionButton", -480, -160, 260, 50, "SuggestionTxt", 20, "FORM");
  labels.OneriAttentionText = &Label(screen, "OneriAttentionText", -480, -205, 380, 30, 16);

  const Captioned exit = CaptionedButton(screen, "ExitButton", 0, -200, 260, 56, "ExitTxt", 24);
  labels.ExitTxt = &exit.caption;
  labels.VersionTxt = &Label(screen, "VersionTxt", 0, -290, 1000, 30, 16);
  labels.CopyrightTxt = &Label(screen, "CopyrightTxt", 0, -325, 1000, 30, 16);

  if (table != nullptr) {
    table->UpdateButton = &update.button;
    table->UpdateTxt = &update.caption;
    update.button.onClick.AddSceneListener([table] { table->RefreshQuestionTable(); });
  }
  tr.onClick.AddSceneListener([&labels] { labels.TurkishLanguageScript(); });
  en.onClick.AddSceneListener([&labels] { labels.EnglishLanguageScript(); });
  return {&tr,
          &en,
          &main.button,
          &board.button,
          &exit.button,
          &rate.button,
          &privacy.button,
          &other_games.button,
          &suggestion.button,
          &leaders};
}

}  // namespace

SceneHandles BuildScene(engine::Engine& engine, const SceneOptions& options) {
  SceneHandles handles;
  SceneObject& root = engine.root();
  // The bars' camera first, so the game's camera draws over it.
  auto& bars = root.AddChild("Background Camera").AddComponent<engine::Camera>();
  bars.showsScene = false;
  bars.backgroundColor = {0.02f, 0.02f, 0.05f, 1};
  SceneObject& main_camera = root.AddChild("Main Camera");
  auto& camera = main_camera.AddComponent<engine::Camera>();
  SceneObject& canvas = root.AddChild("Canvas");
  auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
  auto& fitting = main_camera.AddComponent<CameraAspect>();
  fitting.MainCam = &camera;
  fitting.BackgroundCam = &bars;
  fitting.Canvases = {&scaler};

  Screens screens{&Widget(canvas, "MainMenuScene", 0, 0, 1280, 720),
                  &Widget(canvas, "SoruScene", 0, 0, 1280, 720),
                  &Widget(canvas, "FinalScene", 0, 0, 1280, 720),
                  &Widget(canvas, "PauseScene", 0, 0, 1280, 720)};
  handles.screens = {screens.mainMenu, screens.soru, screens.final, screens.pause};

  SceneObject& manager = root.AddChild("GameManager");
  NewGecisScript* table = nullptr;
  NewGecisScriptOld* builtin = nullptr;
  if (options.bank == Bank::Builtin) {
    builtin = &manager.AddComponent<NewGecisScriptOld>();
    handles.counters = [] {
      return BankCounters{NewGecisScriptOld::SoruSayisi, NewGecisScriptOld::SoruIndex,
                          NewGecisScriptOld::UsedIndex};
    };
  } else {
    table = &manager.AddComponent<NewGecisScript>();
    table->ftpClient = options.ftpClient;
    table->tableServer = options.tableServer;
    handles.counters = [] {
      return BankCounters{NewGecisScript::SoruSayisi, NewGecisScript::SoruIndex,
                          NewGecisScript::UsedIndex};
    };
  }
  manager.AddComponent<skorScript>();
  manager.AddComponent<TriggerScript>();
  auto& labels = root.AddChild("LanguageManager").AddComponent<LanguageScript>(options.codeVersion);

  const MainMenu menu = BuildMainMenu(*screens.mainMenu, table, labels);

  // The question screen. The question, its picture and the credit sit on a panel whose size
  // the text layouts' numbers are measured in.
  SceneObject& soru = *screens.soru;
  Image& background = Widget(soru, "Background", 0, 0, 1280, 720).AddComponent<Image>();
  Image& panel = Panel(soru, "QuestionPanel", 0, 150, 800, 380);
  Text& counter = Label(soru, "SoruNumarasi", -560, 300, 120, 50, 30, "0");
  counter.bold = true;
  Text& question = Label(panel.gameObject(), "SoruText", kTextFullWidthPosition.x,
                         kTextFullWidthPosition.y, kTextFullWidthSize.x, kTextFullWidthSize.y, 30);
  Image& picture = Widget(panel.gameObject(), "QImage", -200, 40, 300, 225).AddComponent<Image>();
  picture.preserveAspect = true;
  picture.gameObject().SetActive(false);
  Text& author = Label(panel.gameObject(), "AuthorTxt", 0, -150, 760, 30, 18);
  author.color = kGold;
  std::array<Button*, 4> answers{};
  std::array<engine::Toggle*, 4> toggles{};
  const char* letters = "ABCD";
  for (int i = 0; i < 4; ++i) {
    const std::string L(1, letters[i]);
    const float x = i % 2 == 0 ? -300.0f : 300.0f;
    const float y = i < 2 ? -110.0f : -250.0f;
    const Captioned answer = CaptionedButton(soru, L + "Button", x, y, 560, 110, L + "BTNTxt", 28);
    answer.image.color = engine::kWhite;
    answer.image.SetName(L + "BTNImg");
    answer.caption.color = {0.05f, 0.05f, 0.1f, 1};
    answers[static_cast<std::size_t>(i)] = &answer.button;
    toggles[static_cast<std::size_t>(i)] =
        &Widget(soru, L + "Toggle", x - 250, y, 30, 30).AddComponent<engine::Toggle>();
  }
  // A tap on an answer marks its toggle, before the controller judges it.
  for (std::size_t i = 0; i < 4; ++i) {
    answers[i]->onClick.AddSceneListener([toggles, i] {
      for (std::size_t k = 0; k < 4; ++k)
        toggles[k]->isOn = k == i;
    });
  }
  auto& correct_sound = soru.AddChild("CorrectAnswer").AddComponent<engine::AudioSource>();
  correct_sound.clip = engine.resources().LoadClip("Audio/correct");

  // The menu's music: on with the main menu, off during a round.
  auto& menu_music = canvas.AddChild("NotToday").AddComponent<engine::AudioSource>();
  menu_music.clip = engine.resources().LoadClip("Audio/menu");
  menu_music.playOnAwake = true;
  menu_music.loop = true;
  menu_music.volume = 0.35f;

  // The final screen.
  SceneObject& final = *screens.final;
  Image& final_background = Widget(final, "FinalBGIMG", 0, 0, 1280, 720).AddComponent<Image>();
  Panel(final, "FinalPanel", 0, 60, 1000, 480);
  Text& final_text = Label(final, "finalTxt", 0, 80, 940, 420, 30);
  const Captioned final_button =
      CaptionedButton(final, "FinalButton", -200, -260, 380, 80, "ReturnText", 24);
  labels.ReturnText = &final_button.caption;
  labels.ShareText = &Label(final, "ShareText", 360, -215, 300, 30, 20);
  Button& twitter =
      CaptionedButton(final, "TwitterButton", 250, -265, 100, 56, "TwitterTxt", 18, "Twitter")
          .button;
  Button& facebook =
      CaptionedButton(final, "FacebookButton", 360, -265, 110, 56, "FacebookTxt", 18, "Facebook")
          .button;
  Button& share_sheet =
      CaptionedButton(final, "ShareButton", 470, -265, 100, 56, "ShareTxt", 18, "...").button;
  const Captioned exit2 = CaptionedButton(final, "ExitButton2", 560, 310, 140, 56, "ExitTxt2", 22);
  labels.ExitTxt2 = &exit2.caption;

  // Both exit controls click, then quit when the click has ended.
  SceneObject& exit_manager = root.AddChild("ExitManager");
  auto& exit_script = exit_manager.AddComponent<ExitScript>();
  exit_script.Clicker = &exit_manager.AddChild("Clicker").AddComponent<engine::AudioSource>();
  exit_script.Clicker->clip = engine.resources().LoadClip("Audio/click");
  for (Button* control : {menu.exit, &exit2.button}) {
    control->onClick.AddSceneListener([&exit_script] { exit_script.Cik(); });
  }

  // Sharing and the outside links.
  if (options.intentBridge != nullptr) {
    SceneObject& sharer = root.AddChild("ShareManager");
    auto& share = sharer.AddComponent<shareScript>(options.share, *options.intentBridge);
    share.myclip = engine.resources().LoadClip("Audio/click");
    const std::pair<Button*, void (shareScript::*)()> links[] = {
        {&twitter, &shareScript::shareScoreOnTwitter},
        {&facebook, &shareScript::shareScoreOnFacebook},
        {&share_sheet, &shareScript::OnAndroidTextSharingClick},
        {menu.rate, &shareScript::Rate},
        {menu.privacy, &shareScript::Privacy},
        {menu.suggestion, &shareScript::Suggestions},
        {menu.otherGames, &shareScript::OtherGamesOpen}};
    for (const auto& [control, operation] : links) {
      control->onClick.AddSceneListener([&share, op = operation] { (share.*op)(); });
    }
  }

  // The pause overlay, over the question or the final screen.
  SceneObject& pause = *screens.pause;
  Panel(pause, "PauseShade", 0, 0, 1280, 720, {0, 0, 0, 0.7f});
  labels.PauseText = &Label(pause, "PauseText", 0, 150, 600, 80, 52);
  const Captioned resume = CaptionedButton(pause, "ResumeButton", 0, 20, 420, 90, "ResumeText", 30);
  labels.ResumeText = &resume.caption;
  const Captioned pause_return =
      CaptionedButton(pause, "PauseReturnMMButton", 0, -100, 420, 90, "PauseReturnText", 26);
  labels.PauseReturnText = &pause_return.caption;

  // The controller, the screen flow and the leaderboard share the manager object.
  const auto bind_controller = [&](auto& quiz) {
    quiz.AButton = answers[0];
    quiz.BButton = answers[1];
    quiz.CButton = answers[2];
    quiz.DButton = answers[3];
    quiz.AToggle = toggles[0];
    quiz.BToggle = toggles[1];
    quiz.CToggle = toggles[2];
    quiz.DToggle = toggles[3];
    quiz.TRButton = menu.tr;
    quiz.ENButton = menu.en;
    quiz.MainButton = menu.main;
    quiz.FinalButton = &final_button.button;
    quiz.SoruNumarasi = &counter;
    quiz.SoruText = &question;
    quiz.AuthorTxt = &author;
    quiz.QImage = &picture;
    quiz.Background = &background;
    quiz.finalTxt = &final_text;
    quiz.FinalBGIMG = &final_background;
    quiz.CorrectAnswer = &correct_sound;
    quiz.MainMenuScene = screens.mainMenu;
    quiz.SoruScene = screens.soru;
    quiz.FinalScene = screens.final;
    quiz.NotToday = &menu_music;
  };
  if (table != nullptr) bind_controller(*table);
  if (builtin != nullptr) bind_controller(*builtin);

  auto& flow = manager.AddComponent<UIScript>();
  flow.PauseScene = screens.pause;
  flow.ResumeButton = &resume.button;
  flow.PauseReturnMMButton = &pause_return.button;
  menu.main->onClick.AddSceneListener([&flow] { flow.OpenSoruScene(); });
  final_button.button.onClick.AddSceneListener([&flow] { flow.OpenMainMenu(); });
  pause_return.button.onClick.AddSceneListener([&flow] { flow.OpenMainMenu(); });

  if (options.gamesClient != nullptr) {
    auto& leaderboard =
        manager.AddComponent<PlayGamesController>(*options.gamesClient, options.leaderboardId);
    leaderboard.LeadersTXT = menu.leaders;
    menu.leaderboard->onClick.AddSceneListener([&leaderboard] { leaderboard.ShowLeaderboardUI(); });
  }

  // The main menu is the first screen.
  screens.soru->SetActive(false);
  screens.final->SetActive(false);
  screens.pause->SetActive(false);
  return handles;
}

}  // namespace qlx::scene
