// Layouts of the main menu, the level selection, the shop and the settings.
#include "CoreGameplay/controls/SelectButton.h"
#include "CoreGameplay/controls/TabButton.h"
#include "CoreGameplay/screens/MainMenuContainer.h"
#include "CoreGameplay/controls/ToggleButton.h"
#include "content/daily_button.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screen_layouts.h"
#include "game/cosmetics/ShopCatalog.h"

namespace lumen::content {

using namespace kit;

namespace {

// One group of a menu: the header comes from `from` (or above), the body fades or pops, the
// footer comes from `from` (or below); they leave the same way.
View::AnimObject Group(const std::vector<SceneObject*>& header, const std::vector<SceneObject*>& body,
                       const std::vector<SceneObject*>& footer, Dir side) {
    // Left and Right are used as given: header, body and footer then all slide in from that side
    // and out to it. Up and Down give one and the same result: the header moves over the top edge,
    // the footer over the bottom edge, and the body pops from scale 0.
    const bool sideways = side == Dir::Left || side == Dir::Right;
    View::AnimObject g;
    // The same direction serves as entry and exit, which makes the parts leave the way they came.
    // All three loops use 0.45 s, so the parts start and end in step. An empty list adds no
    // entries, but the pointers are dereferenced at once and must not be null.
    for (SceneObject* o : header) g.animationObjects.push_back(Slide(*o, sideways ? side : Dir::Up, sideways ? side : Dir::Up, 0.45f));
    for (SceneObject* o : body)
        g.animationObjects.push_back(sideways ? Slide(*o, side, side, 0.45f) : Pop(*o, 0, 0.45f));
    for (SceneObject* o : footer)
        g.animationObjects.push_back(Slide(*o, sideways ? side : Dir::Down, sideways ? side : Dir::Down, 0.45f));
    return g;
}

// A dim slot with a bright star over it, hidden until earned.
SceneObject& StarMark(SceneObject& parent, const char* name, Vec2 anchor, float size) {
    // The slot takes the same sprite, anchor and size as the star, so the star fits it exactly. It
    // is left active and is not returned: switching the returned object on and off leaves the dim
    // shape in place.
    Picture(parent, (std::string(name) + "Slot").c_str(), "star", anchor, {size, size}, Color{0, 0, 0, 0.28f});
    Image& star = Picture(parent, name, "star", anchor, {size, size}, Color{1, 1, 1, 1});
    star.gameObject().SetActive(false);
    return star.gameObject();
}

// Builds a level button on the root that the template is given. MakeButtonOn has to run first,
// since it makes the "Face" and "Text" children looked up below by name; those lookups are not
// checked, so a renamed part in the kit must be renamed here too.
Template LevelButtonTemplate() {
    return {"LevelButton", [](SceneObject& root) {
                auto& b = MakeButtonOn<LevelSelectButton>(root, "", {200, 230}, kGold);
                SceneObject& o = b.gameObject();
                SceneObject& face = o.transform().Find("Face")->gameObject();
                auto* text = face.transform().Find("Text")->gameObject().GetComponent<TextLabel>();
                // The number keeps the upper 70% of the face, inset by 10 at the left, right and
                // top; the lower 30% is left to the star row, centred at 0.2.
                text->rectTransform()->SetAnchors({0, 0.3f}, {1, 1});
                text->rectTransform()->SetOffsets({10, 0}, {-10, -10});
                text->SetFontSize(92);
                b.m_Text = Ref<TextLabel>(text);
                // The lock is a child of the face, so it sinks with the face when the button is
                // pressed. At 0.62 it lies in the number's part of the button, clear of the stars.
                b.m_LockImage = Ref<SceneObject>(Picture(face, "Lock", "lock", {0.5f, 0.62f}, {96, 96}, kInk).gameObject());
                b.m_UnlockButtonSprite = Sprite::Get("panel");
                b.m_LockButtonSprite = Sprite::Get("panel_locked");
                // The three marks go in from left to right: i = 0, 1, 2 gives x = 0.25, 0.5, 0.75
                // and the names Star1, Star2, Star3. The list holds the bright stars, not their
                // slots, so its order is the order in which they can be lit.
                for (int i = 0; i < 3; ++i)
                    b.m_LevelStars.emplace_back(&StarMark(face, ("Star" + std::to_string(i + 1)).c_str(),
                                                          {0.25f + 0.25f * static_cast<float>(i), 0.2f}, 48));
            }};
}

// The face is fully transparent, so just the dot inside it is seen, while the button itself
// measures 64 by 64 and is easier to hit than a dot of 36.
Template PageDotTemplate() {
    return {"PageTab", [](SceneObject& root) {
                auto& tab = MakeButtonOn<TabButton>(root, "", {64, 64}, Color{0, 0, 0, 0});
                SceneObject& face = tab.transform().Find("Face")->gameObject();
                tab.m_OffImage = Ref<SceneObject>(Picture(face, "Off", "circle", {0.5f, 0.5f}, {36, 36}, Color{1, 1, 1, 0.35f}).gameObject());
                // The gold dot is larger than the pale one, 48 against 36, and shares its centre,
                // so it covers the pale dot even if both are active.
                Image& on = Picture(face, "On", "circle", {0.5f, 0.5f}, {48, 48}, kGold);
                on.gameObject().SetActive(false);  // tabs start off; the screen switches one on
                tab.m_OnImage = Ref<SceneObject>(on.gameObject());
                tab.m_ToggleSetImage = true;
            }};
}

}  // namespace

// The canvas the layouts are made for (the reference resolution, portrait).
constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

// Makes the whole object tree first and binds it to the view's fields afterwards, since each Ref
// needs an object that already exists. Both the backdrop and the page strip fill the screen, so
// the order in which the children are made matters for what lies on top.
MainMenu& BuildMainMenu(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<MainMenu>(layer, "MainMenu");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    TextLabel& title = Label(root, "Title", "LUMEN DRIFT", 132, kGold, {0.05f, 0.76f}, {0.95f, 0.86f}, true);

    // Two full-screen pages side by side, swiped through or reached by the tabs under them: play,
    // and the player's progress.
    auto& pages = root.AddComponent<MainMenuContainer>();
    // The page container is a second component on the menu's own object, not a child of it. It
    // learns its pages from the page lambda below and its bar, tabs and swipe area after the tabs
    // are made.
    pages.IsSubView = true;
    SceneObject& area = Element(root, "MenuPages", {0, 0}, {1, 1});
    // The row inside is twice as wide as the reference screen, so the part outside this area has
    // to be cut off.
    RectTransform::Of(area).SetClipsChildren(true);
    area.AddComponent<Image>().SetColor(Color{0, 0, 0, 0});  // catches the swipe
    // Both anchors are the same point on the left edge, so the size set below is the row's full
    // size, 2 * 1080 = 2160 by 1920. With the pivot on the left as well, position 0 shows the
    // first page and -1080 shows the second.
    SceneObject& row = Element(area, "Row", {0, 0.5f}, {0, 0.5f});
    RectTransform::Of(row).SetPivot({0, 0.5f});
    RectTransform::Of(row).SetSizeDelta({2 * kReferenceWidth, kReferenceHeight});
    RectTransform::Of(row).SetAnchoredPosition({0, 0});
    auto& scroll = area.AddComponent<ScrollView>();
    scroll.SetContent(&RectTransform::Of(row));
    scroll.SetHorizontal(true);
    scroll.SetVertical(false);
    scroll.SetInertia(false);  // on release the strip snaps to a page; nothing coasts past it
    // The bar has no picture, and with both vertical anchors at 0 it has no height. It is there
    // for its value: the scroll view is tied to it here, and the page container gets the same bar
    // as m_ScrollRect.
    SceneObject& barObject = Element(root, "MenuPagesBar", {0, 0}, {1, 0});
    auto& bar = barObject.AddComponent<Scrollbar>();
    scroll.SetHorizontalScrollbar(&bar);
    // Places a page by its index, 0 at x = 0 and 1 at x = 1080, and appends it to the container's
    // list. The list follows the order of the calls and not the index, so the pages must be made
    // in index order for the two to agree.
    auto page = [&](const char* name, int index) -> SceneObject& {
        SceneObject& o = Element(row, name, {0, 0.5f}, {0, 0.5f});
        RectTransform::Of(o).SetPivot({0, 0.5f});
        RectTransform::Of(o).SetSizeDelta({kReferenceWidth, kReferenceHeight});
        RectTransform::Of(o).SetAnchoredPosition({kReferenceWidth * static_cast<float>(index), 0});
        auto& v = o.AddComponent<View>();
        v.IsSubView = true;
        pages.m_SubViews.push_back({{}, Ref<View>(v)});
        return o;
    };
    SceneObject& playPage = page("PlayPage", 0);
    SceneObject& progressPage = page("ProgressPage", 1);

    // At the reference size this box is 864 wide. The left arrow is centred at 0.12, about 104,
    // and ends near 174, while the number's box starts at 0.3, about 259, which leaves room for
    // longer numbers between the arrows.
    SceneObject& level = Element(playPage, "Level", {0.1f, 0.56f}, {0.9f, 0.71f});
    Label(level, "Caption", "LEVEL", 52, kInk, {0.2f, 0.7f}, {0.8f, 1.0f});
    TextLabel& number = Label(level, "LevelText", "1", 140, kInk, {0.3f, 0}, {0.7f, 0.72f}, true);
    ScreenButton& previous = MakeButton(level, "PreviousButton", "\u25C0", {0.12f, 0.36f}, {140, 140}, kInk);
    ScreenButton& next = MakeButton(level, "NextButton", "\u25B6", {0.88f, 0.36f}, {140, 140}, kInk);
    // Fits the gap between the level box, which ends at 0.56, and the PLAY button: that one is
    // centred at 0.42 * 1920 = 806 and reaches up to 896, while this text starts at 960.
    TextLabel& final = Label(playPage, "FinalMessage", "You have played every level. New tables are on the way!", 46, kGold,
                             {0.08f, 0.5f}, {0.92f, 0.555f});
    ScreenButton& start = MakeButton(playPage, "StartButton", "PLAY", {0.5f, 0.42f}, {560, 180});
    // The odd anchors come from centring two buttons of unequal width. On 1080, 0.3565 is 385, so
    // this one spans 195 to 575; DAILY at 0.6898 is 745 and spans 605 to 885. That leaves 30
    // between them and 195 at each side; a change of either width moves both anchors.
    ScreenButton& endless = MakeButton(playPage, "EndlessStartButton", "ENDLESS", {0.3565f, 0.315f}, {380, 130}, kTeal);
    // The day's table, beside the endless run it is made from: the two sit centred as a pair.
    ScreenButton& daily = MakeButton(playPage, "DailyButton", "DAILY", {0.6898f, 0.315f}, {280, 130}, kGold);
    // This component sits on the button's own object, beside the ScreenButton, and is handed both
    // that button and the menu. DAILY therefore has no field in the view, unlike the other buttons
    // of this page.
    auto& dailyStart = daily.gameObject().AddComponent<DailyButton>();
    dailyStart.m_Button = Ref<ScreenButton>(daily);
    dailyStart.m_Menu = Ref<MainMenu>(view);

    // A panel fills its parent, so an element is made just to give the card its rectangle. It
    // comes before the texts, which are siblings laid over it.
    Panel(Element(progressPage, "Card", {0.08f, 0.3f}, {0.92f, 0.72f}), "Panel", kCard, 40);
    Label(progressPage, "ProgressTitle", "PROGRESS", 90, kGold, {0.1f, 0.62f}, {0.9f, 0.7f}, true);
    TextLabel& cleared = Label(progressPage, "ClearedText", "0 of 50 levels cleared", 56, kInk, {0.1f, 0.54f}, {0.9f, 0.6f});
    // The star beside the total: what the shop's prices are counted in.
    Image& label = Picture(progressPage, "ButtonLabel", "star", {0.3f, 0.48f}, {70, 70}, kGold);
    // The box is centred on the star's height, (0.45 + 0.51) / 2 = 0.48, and starts at 0.36, about
    // 389, where the star of 70 centred at 324 has already ended at 359.
    TextLabel& stars = Label(progressPage, "StarsText", "0 stars", 56, kInk, {0.36f, 0.45f}, {0.9f, 0.51f});
    Label(progressPage, "StarsHelp",
          "A quick shot earns up to three stars a level. Stars are never spent: your total unlocks the shop.", 40,
          kInk, {0.12f, 0.32f}, {0.88f, 0.43f});

    // The tabs hang from the root and not from the row, so they stay put while the pages move.
    // Their band ends at 0.255, just under the swipe area that starts at 0.26, which keeps a tap
    // on a tab apart from a swipe.
    SceneObject& tabs = Element(root, "MenuTabs", {0.2f, 0.205f}, {0.8f, 0.255f});
    for (int i = 0; i < 2; ++i) {
        const std::string name = "MenuTab" + std::to_string(i + 1);
        // The band is 648 wide, so the centres 0.25 and 0.75 fall at 162 and 486, and the two tabs
        // of 300 stand 24 apart. PLAY comes first, as in the container's list of pages; keep both
        // orders the same.
        auto& tab = MakeButtonAs<TabButton>(tabs, name.c_str(), i == 0 ? "PLAY" : "PROGRESS", {0.25f + 0.5f * i, 0.5f},
                                            {300, 90}, kInk);
        SceneObject& face = tab.transform().Find("Face")->gameObject();
        // The negative anchor hangs the dot below the lower edge of the face, clear of the
        // caption.
        tab.m_OffImage = Ref<SceneObject>(Picture(face, "Off", "circle", {0.5f, -0.2f}, {20, 20}, kInk.WithAlpha(0.35f)).gameObject());
        Image& on = Picture(face, "On", "circle", {0.5f, -0.2f}, {28, 28}, kGold);
        on.gameObject().SetActive(false);
        tab.m_OnImage = Ref<SceneObject>(on.gameObject());
        tab.m_ToggleSetImage = true;
    }
    // Despite the field's name, it takes the scrollbar here, not the scroll view; the field of the
    // same name in the level selection takes a ScrollView.
    pages.m_ScrollRect = Ref<Scrollbar>(bar);
    pages.m_ButtonContainer = Ref<SceneObject>(tabs);
    // A swipe starts over the pages' content, not on the tabs or the buttons under them.
    pages.m_ScrollView = Ref<RectTransform>(RectTransform::Of(Element(area, "SwipeArea", {0, 0.26f}, {1, 0.75f})));

    SceneObject& container = Element(root, "ButtonContainer", {0, 0.1f}, {1, 0.2f});
    // The widths differ, so the anchors are chosen for even gaps: on 1080 the buttons span about
    // 55 to 355, 405 to 675 and 725 to 1025, which leaves 50 between neighbours and 55 at the
    // edges.
    ScreenButton& levels = MakeButton(container, "LevelSelectButton", "LEVELS", {0.19f, 0.5f}, {300, 120}, kInk);
    ScreenButton& shop = MakeButton(container, "ShopButton", "SHOP", {0.5f, 0.5f}, {270, 120}, kInk);
    ScreenButton& settings = MakeButton(container, "SettingsButton", "SETTINGS", {0.81f, 0.5f}, {300, 120}, kInk);

    view.m_StartButton = Ref<ScreenButton>(start);
    view.m_EndlessStartButton = Ref<ScreenButton>(endless);
    view.m_ShopButton = Ref<ScreenButton>(shop);
    view.m_LevelSelectButton = Ref<ScreenButton>(levels);
    view.m_SettingsButton = Ref<ScreenButton>(settings);
    view.m_LevelText = Ref<TextLabel>(number);
    view.m_ClearedText = Ref<TextLabel>(cleared);
    view.m_StarsText = Ref<TextLabel>(stars);
    view.m_StartButtonEvent = events.next;
    view.m_ShopButtonEvent = events.shop;
    // The same event is given to the level selection as its m_BackEvent, so one event serves the
    // way there and the way back. PLAY likewise shares events.next with that screen's
    // m_NextLevelEvent.
    view.m_LevelSelectEvent = events.back;
    view.m_ButtonContainers = {Ref<SceneObject>(container)};
    view.m_NextButton = Ref<ScreenButton>(next);
    view.m_PreviousButton = Ref<ScreenButton>(previous);
    view.m_ButtonLabelSprites = {Sprite::Get("star")};
    view.m_ButtonLabel = Ref<Image>(label);
    view.m_FinalMessage = Ref<SceneObject>(final.gameObject());
    view.m_Delay = 0.45f;
    // 0: the first entrance; 1: to and from the level selection (sideways); 2 and 3: into play,
    // the shop and the settings.
    const std::vector<SceneObject*> header{&title.gameObject()}, body{&area, &tabs}, footer{&container};
    // The position in this list is the meaning of a group, so entries must not be reordered or
    // dropped, though three of them are equal. The strip is animated as one piece through its
    // clipping area; moving the row instead would disturb its scroll position.
    view.m_AnimationObjects = {Group(header, body, footer, Dir::Up), Group(header, body, footer, Dir::Left),
                               Group(header, body, footer, Dir::Up), Group(header, body, footer, Dir::Up)};
    return view;
}

// Lays out the frame of the screen but no level buttons or page dots: the view receives a template
// and a root for each of these instead. Both pages fill the same rectangle and are handed over in
// m_Pages, the level list first.
LevelSelectionScreen& BuildLevelSelectionScreen(SceneObject& layer, const FlowEvents& events) {
    auto& view = AddView<LevelSelectionScreen>(layer, "LevelSelectionScreen");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    TextLabel& title = Label(root, "Title", "LEVELS", 110, kGold, {0.05f, 0.82f}, {0.95f, 0.9f}, true);
    SceneObject& tabs = Box(root, "PageButtonsRoot", {0.5f, 0.79f}, {600, 70});

    // Page 1: the level list, scrolled inside its viewport.
    SceneObject& pages = Element(root, "Pages", {0.03f, 0.2f}, {0.97f, 0.765f});
    SceneObject& list = Element(pages, "LevelsPage", {0, 0}, {1, 1});
    Panel(list, "Card", kCard, 40);
    // The inset of 10 and 16 keeps scrolled buttons off the card's edge, since the clipping
    // happens at this inner rectangle.
    SceneObject& viewport = Element(list, "Viewport", {0, 0}, {1, 1}, {10, 16}, {-10, -16});
    RectTransform::Of(viewport).SetClipsChildren(true);
    viewport.AddComponent<Image>().SetColor(Color{0, 0, 0, 0});  // catches the drag
    // Anchored along the top edge with its pivot there too, the content takes its width from the
    // viewport and grows downwards, so its first row stays at the top when the height changes.
    SceneObject& content = Element(viewport, "LevelButtonsRoot", {0, 1}, {1, 1});
    RectTransform::Of(content).SetPivot({0.5f, 1});
    // With the vertical anchors equal, 400 is the full height. That is less than the viewport,
    // about 1053 at the reference size, so there is nothing to scroll until the content is made
    // taller.
    RectTransform::Of(content).SetSizeDelta({0, 400});
    RectTransform::Of(content).SetAnchoredPosition({0, 0});
    auto& scroll = viewport.AddComponent<ScrollView>();
    scroll.SetContent(&RectTransform::Of(content));
    scroll.SetVertical(true);
    scroll.SetHorizontal(false);

    // Page 2: how stars work.
    SceneObject& help = Element(pages, "StarsPage", {0, 0}, {1, 1});
    Panel(help, "Card", kCard, 40);
    Picture(help, "Star", "star", {0.5f, 0.78f}, {160, 160}, kGold);
    Label(help, "Title", "STARS", 90, kGold, {0.1f, 0.6f}, {0.9f, 0.68f}, true);
    Label(help, "Text",
          "Every level gives up to three stars: the quicker your shot pockets the last golden ball, the more you "
          "win. Your star total unlocks new balls, cues and cloths in the shop, and stars are never spent.",
          50, kInk, {0.08f, 0.18f}, {0.92f, 0.57f});

    ScreenButton& previous = MakeButton(root, "PreviousButton", "\u25C0", {0.12f, 0.135f}, {130, 130}, kInk);
    ScreenButton& next = MakeButton(root, "NextButton", "\u25B6", {0.88f, 0.135f}, {130, 130}, kInk);
    ScreenButton& play = MakeButton(root, "QuickPlayButton", "PLAY", {0.5f, 0.135f}, {440, 150});
    ScreenButton& back = MakeButton(root, "BackButton", "BACK", {0.5f, 0.05f}, {320, 100}, kInk);

    view.m_QuickPlayButton = Ref<ScreenButton>(play);
    view.m_BackButton = Ref<ScreenButton>(back);
    view.m_LevelButtonPrefab = LevelButtonTemplate();
    view.m_LevelButtonsRoot = Ref<RectTransform>(RectTransform::Of(content));
    view.m_NextLevelEvent = events.next;
    view.m_BackEvent = events.back;
    view.m_ScrollRect = Ref<ScrollView>(scroll);
    view.m_Pages = {Ref<SceneObject>(list), Ref<SceneObject>(help)};
    view.m_PageButtonPrefab = PageDotTemplate();
    view.m_PageButtonsRoot = Ref<RectTransform>(RectTransform::Of(tabs));
    view.m_PageMoveDuration = 0.4f;
    view.m_NextButton = Ref<ScreenButton>(next);
    view.m_PreviousButton = Ref<ScreenButton>(previous);
    view.m_Delay = 0.4f;
    // Right is the counterpart of the main menu's Left group: the menu goes out on the left while
    // this screen comes in from the right, and the reverse on the way back.
    view.m_AnimationObjects = {Group({&title.gameObject(), &tabs}, {&pages},
                                     {&previous.gameObject(), &play.gameObject(), &next.gameObject(), &back.gameObject()},
                                     Dir::Right)};
    return view;
}

namespace {

// A shop tab shows its state by the colour of the whole face, so the face itself is the colour
// object.
Template ShopPageButtonTemplate() {
    return {"PageButton", [](SceneObject& root) {
                auto& b = MakeButtonOn<SelectButton>(root, "", {300, 100}, kInk);
                SceneObject& face = b.transform().Find("Face")->gameObject();
                b.m_DisplayText = Ref<TextLabel>(face.transform().Find("Text")->gameObject().GetComponent<TextLabel>());
                b.m_ColorObject = Ref<SceneObject>(face);
                // The idle colour is the ink at 55%, about (140, 134, 118), with the alpha kept at
                // 1; scaling the alpha as well would let the background through.
                b.m_DefaultColor = Color{kInk.r * 0.55f, kInk.g * 0.55f, kInk.b * 0.55f, 1};
                b.m_PressedColor = kGold;
                // MakeButtonOn painted the face in full ink, so it is repainted here to make a new
                // tab start in its idle colour.
                face.GetComponent<Image>()->SetColor(b.m_DefaultColor);
            }};
}

Template ShopItemTemplate() {
    return {"Item", [](SceneObject& root) {
                auto& b = MakeButtonOn<SelectButton>(root, "", {260, 300}, kCard);
                SceneObject& face = b.transform().Find("Face")->gameObject();
                // The kit makes a text for each button; an item shows a picture and a price
                // instead, so the text is switched off.
                face.transform().Find("Text")->gameObject().SetActive(false);
                // The frame shows the choice: gold round the chosen item.
                Image& frame = Panel(face, "Frame", kCard, 40, false);
                // The frame reaches 8 past the face and the inner panel stops 8 inside it, so a
                // ring 16 wide stays visible. Neither is a raycast target, which leaves the
                // pointer to the button below them.
                frame.rectTransform()->SetOffsets({-8, -8}, {8, 8});
                Image& inner = Panel(face, "Inner", Color::RGBA(20, 50, 58), 32, false);
                inner.rectTransform()->SetOffsets({8, 8}, {-8, -8});
                b.m_Image = Ref<Image>(Picture(face, "Picture", "circle", {0.5f, 0.58f}, {170, 170}));
                Image& lock = Picture(face, "Lock", "lock", {0.5f, 0.58f}, {90, 90}, kInk);
                b.m_LockImage = Ref<SceneObject>(lock.gameObject());
                b.m_ValueImage = Ref<Image>(Picture(face, "PriceIcon", "star", {0.3f, 0.14f}, {54, 54}, kGold));
                TextLabel& price = Label(face, "Price", "0", 52, kInk, {0.42f, 0.03f}, {0.9f, 0.25f}, true);
                b.m_ValueText = Ref<TextLabel>(price);
                // The colour object is the frame and not the face, unlike on the shop tabs. Its
                // idle colour equals the card's, so the ring blends in until it turns gold.
                b.m_ColorObject = Ref<SceneObject>(frame.gameObject());
                b.m_DefaultColor = kCard;
                b.m_PressedColor = kGold;
            }};
}

}  // namespace

// The shop is built from the catalogue: each record becomes a page with its own list of item data
// and the item template. No item button or tab is made here, so a new item needs no change to this
// layout.
ShopView& BuildShopView(SceneObject& layer) {
    auto& view = AddView<ShopView>(layer, "ShopView");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    TextLabel& title = Label(root, "Title", "SHOP", 110, kGold, {0.05f, 0.82f}, {0.95f, 0.9f}, true);
    TextLabel& line = Label(root, "Text", "Your star total unlocks new looks for the table. Stars are never spent.", 44,
                            kInk, {0.08f, 0.765f}, {0.92f, 0.815f});
    SceneObject& tabs = Box(root, "PageButtonContainer", {0.5f, 0.72f}, {1000, 100});
    SceneObject& pages = Element(root, "PagesContainer", {0.03f, 0.17f}, {0.97f, 0.685f});
    Panel(pages, "Card", kCard, 40);

    // Kept in a local because the loops below hold references into it.
    const cosmetics::ShopCatalog catalog = cosmetics::ShippedShopCatalog();
    for (const cosmetics::ShopPage& record : catalog.pages) {
        SceneObject& o = Element(pages, (record.name + "Page").c_str(), {0, 0}, {1, 1});
        auto& page = o.AddComponent<Page>();
        page.m_PageName = record.name;
        // The index comes from the record and not from the position in the loop, so the catalogue
        // decides it.
        page.m_PageIndex = record.index;
        page.m_ShopButtonPrefab = ShopItemTemplate();
        page.m_ShopView = Ref<ShopView>(view);
        // Pinned to the top of the page, 50 below its edge, with the pivot on top; no height is
        // set here, so rows added later extend downwards.
        SceneObject& grid = Element(o, "ButtonContainer", {0, 1}, {1, 1});
        RectTransform::Of(grid).SetPivot({0.5f, 1});
        RectTransform::Of(grid).SetAnchoredPosition({0, -50});
        page.m_ButtonContainer = Ref<RectTransform>(RectTransform::Of(grid));
        // An entry holds the item's picture, the star shown beside the price, the price and the
        // free flag, in catalogue order. A page without items keeps an empty list.
        for (const cosmetics::ShopItem& item : record.items)
            page.m_ShopButtons.push_back({cosmetics::ItemPicture(item), Sprite::Get("star"), item.price, item.free});
    }
    ScreenButton& back = MakeButton(root, "BackButton", "BACK", {0.5f, 0.09f}, {360, 120}, kInk);
    view.m_PageButtonPrefab = ShopPageButtonTemplate();
    view.m_BackButton = Ref<ScreenButton>(back);
    view.m_PageButtonContainer = Ref<RectTransform>(RectTransform::Of(tabs));
    view.m_PagesContainer = Ref<SceneObject>(pages);
    // Pages change in place (the card stays where it is); the change waits a moment so the
    // pressed tab is seen to go down first.
    view.m_UsePageDelay = true;
    view.m_PageDelay = 0.1f;
    view.m_Delay = 0.35f;
    view.m_AnimationObjects = {Group({&title.gameObject(), &line.gameObject(), &tabs}, {&pages}, {&back.gameObject()}, Dir::Up)};
    return view;
}

namespace {

// A switch: the teal face reads ON; while off a grey cover reads OFF.
ToggleButton& Switch(SceneObject& root, const char* name, const char* caption, float y) {
    // y is a fraction of the parent's height and centres both caption and switch, so the two stay
    // on one line. The caption ends at 0.55, left of the switch at 0.74.
    Label(root, (std::string(name) + "Caption").c_str(), caption, 60, kInk, {0.1f, y - 0.1f}, {0.55f, y + 0.1f}, true)
        .SetAlignment(TextAlignment::Left);
    auto& t = MakeButtonAs<ToggleButton>(root, name, "", {0.74f, y}, {300, 110}, kTeal);
    SceneObject& face = t.transform().Find("Face")->gameObject();
    face.transform().Find("Text")->gameObject().SetActive(false);
    t.m_OnImage = Ref<SceneObject>(Label(face, "On", "ON", 50, kNight, {0, 0}, {1, 1}, true).gameObject());
    // Made after the ON label, so the cover lies over it. The radius 55 is half the button's
    // height of 110, which rounds the ends fully, and without raycast the tap still reaches the
    // button.
    Image& off = Panel(face, "Off", Color::RGBA(96, 110, 114), 55, false);
    // A child of the cover and not of the face, so the word appears and disappears with it.
    Label(off.gameObject(), "Text", "OFF", 50, kInk, {0, 0}, {1, 1}, true);
    t.m_OffImage = Ref<SceneObject>(off.gameObject());
    return t;
}

}  // namespace

SettingsMenu& BuildSettingsMenu(SceneObject& layer) {
    auto& view = AddView<SettingsMenu>(layer, "SettingsMenu");
    SceneObject& root = view.gameObject();
    Panel(root, "Backdrop", kNight);
    TextLabel& title = Label(root, "Title", "SETTINGS", 110, kGold, {0.05f, 0.83f}, {0.95f, 0.91f}, true);
    // The box is 576 high at the reference size, so the switches at 0.83, 0.5 and 0.17 stand about
    // 190 apart, enough for a height of 110.
    SceneObject& switches = Element(root, "Switches", {0, 0.5f}, {1, 0.8f});
    ToggleButton& music = Switch(switches, "EnableMusicButton", "Music", 0.83f);
    ToggleButton& sound = Switch(switches, "EnableSfxButton", "Sound effects", 0.5f);
    ToggleButton& haptics = Switch(switches, "EnableHapticButton", "Vibration", 0.17f);
    // The box is 672 high and its four buttons are spaced by 0.24, about 161, which leaves gaps of
    // roughly 46 to 51.
    SceneObject& store = Element(root, "Buttons", {0, 0.13f}, {1, 0.48f});
    ScreenButton& noAds = MakeButton(store, "IAPButton", "REMOVE ADS", {0.5f, 0.86f}, {600, 120});
    ScreenButton& restore = MakeButton(store, "RestorePurchaseButton", "RESTORE PURCHASES", {0.5f, 0.62f}, {600, 110}, kInk);
    ScreenButton& rate = MakeButton(store, "RateButton", "RATE THE GAME", {0.5f, 0.38f}, {600, 110}, kInk);
    ScreenButton& board = MakeButton(store, "LeaderboardButton", "LEADERBOARD", {0.5f, 0.14f}, {600, 110}, kInk);
    ScreenButton& back = MakeButton(root, "BackButton", "BACK", {0.5f, 0.075f}, {360, 120}, kInk);
    // Starts empty, so nothing is seen until a text is set through m_VersionText. It ends at about
    // 58, under the BACK button, whose lower edge is at 84.
    TextLabel& version = Label(root, "VersionText", "", 36, Color{kInk.r, kInk.g, kInk.b, 0.6f}, {0.3f, 0.005f}, {0.7f, 0.03f});

    // The plainly named m_Button is the BACK button.
    view.m_Button = Ref<ScreenButton>(back);
    view.m_EnableSfxButton = Ref<ToggleButton>(sound);
    view.m_EnableHapticButton = Ref<ToggleButton>(haptics);
    view.m_EnableMusicButton = Ref<ToggleButton>(music);
    view.m_LeaderboardButton = Ref<ScreenButton>(board);
    view.m_IAPButton = Ref<ScreenButton>(noAds);
    view.m_RestorePurchaseButton = Ref<ScreenButton>(restore);
    view.m_RateButton = Ref<ScreenButton>(rate);
    view.m_VersionText = Ref<TextLabel>(version);
    view.m_Delay = 0.35f;
    // The switches and the store buttons pop as two blocks, each about its own pivot. The backdrop
    // and the version text are in no group, so they take no part in the movement.
    view.m_AnimationObjects = {Group({&title.gameObject()}, {&switches, &store}, {&back.gameObject()}, Dir::Up)};
    return view;
}

}  // namespace lumen::content
