#include "document/document.h"

#include "model/codepage.h"
#include "model/projectfile.h"
#include "model/typedtext.h"
#include "platform/decimalseparator.h"
#include "platform/platform.h"
#include "platform/savefile.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/geometry.h"
#include "scheme/kindstyle.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace strovik {

QString scaleRefusedMessage(const QString &text) {
    return QStringLiteral("Неверно вписали число: ") + text;
}

Document::Document(Platform &platform, QObject *parent)
    : QObject(parent), platform_(platform), caption_(kCaptionStart) {
    scene_ = new QGraphicsScene(this);
    // The scene holds one item per glyph kind, which finds and paints its own glyphs: with the
    // 524 280 glyphs of the largest model as scene items, every removal scanned the scene's lists
    // and freeing them took minutes. With six items there is nothing for an index to sort.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    layers_ = std::make_unique<SchemeLayers>(*scene_);
    diagramGlyphs_ = std::make_unique<DiagramGlyphs>();
    fieldWidth_ = settings_.HRange;
    fieldHeight_ = settings_.VRange;
    model_.ProgDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

Document::~Document() {
    // The glyphs go before the layers that own their scene items.
    freeGlyphs();
}

SchemeContext Document::schemeContext() {
    return SchemeContext{model_, settings_, *layers_, platform_};
}

void Document::message(const QString &text) {
    platform_.showMessage(messageParent_, text);
}

void Document::setCaption(const QString &caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    emit captionChanged(caption_);
}

void Document::setFieldSize(int width, int height) {
    if (width == fieldWidth_ && height == fieldHeight_)
        return;
    fieldWidth_ = width;
    fieldHeight_ = height;
    emit fieldChanged(width, height);
}

bool Document::open(const QString &path) {
    model_.Proekt = QFileInfo(path).fileName().toStdString();
    ReadHooks hooks;
    hooks.freeGlyphs = [this] { freeGlyphs(); };
    hooks.reportError = [this] { message(QString::fromUtf8(kReadErrorMessage)); };
    hooks.afterReading = [this] {
        setCaption(kCaptionProjectPrefix + QString::fromStdString(model_.Proekt));
    };
    const bool readOk = ChtenieDat(model_, QFile::encodeName(path).toStdString(), hooks);
    forgetSolve();
    path_ = path;
    if (settings_.Risovat)
        rebuild();
    emit projectOpened();
    return readOk;
}

void Document::rebuild() {
    // A diagram is drawn only from a result of the model as it is: one changed since its solve
    // gets the plain scheme, and the diagram menu items solve it again when chosen.
    if (shownDiagram_ && !solveIsCurrent())
        shownDiagram_.reset();
    const std::optional<DiagramKind> diagram = shownDiagram_;
    diagramMode_ = 'q';
    if (diagram) {
        constexpr char kModes[] = {'M', 'Q', 'N', 'D'};
        diagramMode_ = kModes[int(*diagram)];
    }
    SchemeContext c = schemeContext();
    std::optional<SchemeLayers::HeldRepaints> held(std::in_place, *layers_);
    PostrMastab(model_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
    bool fits = true;
    if (!PostrPix(model_, scalePercent_)) {
        // A percentage the scale accepted can put nodes beyond 32-bit pixels once the field has
        // grown; the build falls back to the default scale, as a refused scale does.
        scalePercent_ = 50.0;
        if (!PostrPix(model_, scalePercent_)) {
            // Not even the default scale maps the model: its extent is too small for the fit.
            placeNodesAtFieldCorner(model_);
            fits = false;
        }
    }
    SozdatElem(c, diagramMode_);
    SozdatNum(c);
    // The loads stand aside while a diagram is shown: their values would mix with its values.
    if (diagram)
        UbratSila(c);
    else
        SozdatSila(c);
    // Derived again so that every support side chosen by double click is undone.
    PostrKodOpor(model_);
    SozdatOpor(c);
    // The value labels read the diagram factor when they are created.
    PostrKoefEpur(model_, settings_.VysotaEpur);
    SozdatZnac(c, diagramMode_);
    QString suffix = kCaptionSchemeSuffix;
    if (diagram) {
        diagramOutcome_ =
            SozdatEpur(c, *diagramGlyphs_, solved_->input, solved_->result, *diagram, convention_);
        const QString names[] = {QStringLiteral(". Эпюра M"), QStringLiteral(". Эпюра Q"),
                                 QStringLiteral(". Эпюра N"),
                                 QStringLiteral(". Деформированная схема")};
        suffix = names[int(*diagram)];
    } else {
        UbratEpur(c, *diagramGlyphs_);
    }
    held.reset();
    setCaption(kCaptionProjectPrefix + QString::fromStdString(model_.Proekt) + suffix);
    emit schemeChanged();
    if (!fits)
        message(QString::fromUtf8(kSchemeDoesNotFitMessage));
}

bool Document::placeAtScale(double percent, bool &fits) {
    // The scale is a 64-bit real; a number beyond its range is as unusable as a text.
    if (!(std::fabs(percent) <= std::numeric_limits<double>::max()))
        return false;
    scalePercent_ = percent;
    PostrMastab(model_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
    if (!PostrPix(model_, scalePercent_)) {
        if (fitsAtScale(model_, 50.0))
            return false; // the percentage is to blame
        placeNodesAtFieldCorner(model_);
        fits = false;
    }
    SchemeContext c = schemeContext();
    const SchemeLayers::HeldRepaints held(*layers_);
    RazmestElem(c);
    RazmestNum(c);
    RazmestSila(c);
    SozdatZnac(c, diagramMode_);
    RazmestOpor(c);
    RazmestEpur(c, *diagramGlyphs_);
    return true;
}

bool Document::setScale(double percent) {
    // Set when the number is good but the model cannot be mapped at any scale: the user is told
    // that, not that the number was wrong.
    bool fits = true;
    if (!placeAtScale(percent, fits)) {
        scalePercent_ = 50.0;
        return false;
    }
    emit schemeChanged();
    if (!fits)
        message(QString::fromUtf8(kSchemeDoesNotFitMessage));
    return true;
}

QRect Document::sceneArea() const {
    // A field without area would leave the view nothing to scroll: it counts as one pixel.
    return QRect(0, 0, std::max(fieldWidth_, 1), std::max(fieldHeight_, 1)) | layers_->extent();
}

bool Document::scaleFits(double percent) {
    // The fit scale as the field in force gives it, which placeAtScale works from.
    PostrMastab(model_, fieldWidth_, fieldHeight_, settings_.VysotaEpur);
    return fitsAtScale(model_, percent);
}

std::optional<QPointF> Document::zoomAbout(double factor, const QPointF &schemePoint) {
    // A negative scale turns the scheme about; zooming keeps the turn.
    const double percent = scalePercent_ * factor;
    if (!std::isfinite(percent) || percent == 0 ||
        (factor < 1 && std::fabs(percent) < kSmallestZoomPercent))
        return std::nullopt;
    if (!scaleFits(percent))
        return std::nullopt;
    // The model point under the scheme point: scheme x = tek X + SdvigX, scheme y = -tek Y +
    // SdvigY.
    const Real tek = model_.MastabTek;
    const bool mapped = tek != 0;
    const Real x = mapped ? (Real(schemePoint.x()) - model_.SdvigX) / tek : 0;
    const Real y = mapped ? (model_.SdvigY - Real(schemePoint.y())) / tek : 0;
    if (!setScale(percent))
        return std::nullopt;
    if (!mapped || model_.MastabTek == 0)
        return schemePoint;
    return QPointF(double(model_.MastabTek * x + model_.SdvigX),
                   double(model_.SdvigY - model_.MastabTek * y));
}

std::optional<QRect> Document::fitInView(const QSize &view) {
    const Real spanX = model_.Xmax - model_.Xmin, spanY = model_.Ymax - model_.Ymin;
    const auto fitting = [&view](const QRect &extent) {
        return extent.width() <= view.width() && extent.height() <= view.height();
    };
    // What the glyphs add around the nodes (texts, symbols, load diagrams) keeps its size at
    // every scale; what lies between the nodes grows with it. The scale that fits the one and the
    // other is found from the extent at the scale in force, then checked at the new one, which
    // rounding and the few glyphs that do grow may have made a little too large.
    double fittingPercent = 0; // the largest scale tried at which the scheme fits (0: none)
    for (int round = 0; round < 4; ++round) {
        const QRect extent = layers_->extent();
        if (extent.isEmpty())
            return std::nullopt;
        const Real tek = std::fabs(model_.MastabTek);
        if (!(tek > 0) || (spanX <= 0 && spanY <= 0))
            return extent;
        const bool fits = fitting(extent);
        if (fits && std::fabs(scalePercent_) > std::fabs(fittingPercent))
            fittingPercent = scalePercent_;
        Real wanted = std::numeric_limits<Real>::infinity();
        if (spanX > 0)
            wanted = std::min(wanted, (view.width() - (extent.width() - tek * spanX)) / spanX);
        if (spanY > 0)
            wanted = std::min(wanted, (view.height() - (extent.height() - tek * spanY)) / spanY);
        double factor = double(wanted / tek);
        if (fits && factor < 1.02)
            return extent;
        if (!fits)
            factor = std::min(factor, 0.98);
        double percent = scalePercent_ * factor;
        if (std::fabs(percent) < kSmallestZoomPercent)
            percent = std::copysign(kSmallestZoomPercent, scalePercent_);
        if (percent == scalePercent_ || !scaleFits(percent) || !setScale(percent))
            return extent;
    }
    if (!fitting(layers_->extent()) && fittingPercent != 0)
        setScale(fittingPercent);
    return layers_->extent();
}

bool Document::setScaleText(const QString &text) {
    const std::optional<Real> value = readDecimalNumber(text.toStdString(), userDecimalSeparator());
    const bool ok = value && std::fabs(*value) <= Real(std::numeric_limits<double>::max()) &&
                    setScale(double(*value));
    if (!ok) {
        scalePercent_ = 50.0;
        message(scaleRefusedMessage(text));
    }
    return ok;
}

void Document::showScheme() {
    shownDiagram_.reset();
    if (settings_.Risovat)
        rebuild();
}

QString Document::writeProject(const QString &path, const std::string &bytes) {
    const QString reason =
        writeFileAtomically(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(": ") + reason;
}

void Document::restoreModel(Model model) {
    freeGlyphs();
    model_ = std::move(model);
    forgetSolve();
    if (settings_.Risovat)
        rebuild();
}

void Document::freeGlyphs() {
    SchemeContext c = schemeContext();
    UbratNum(c);
    UbratSila(c);
    UbratElem(c);
    UbratZnac(c);
    UbratOpor(c);
    UbratEpur(c, *diagramGlyphs_);
}

void Document::setMomentConvention(MomentConvention convention) {
    if (convention == convention_)
        return;
    convention_ = convention;
    rebuild();
}

void Document::applyKindStyle(GlyphKind kind) {
    SchemeContext c = schemeContext();
    strovik::applyKindStyle(c, *diagramGlyphs_, kind);
}

// Reading a settings file acts on the document line by line, as the settings window's controls
// would: a control whose state changes applies its setting at once.
class Document::SettingsReader : public SettingsReadTarget {
public:
    explicit SettingsReader(Document &document) : d_(document) {}

    void setGridValue(int row, const std::string &text) override {
        d_.settingsGridTexts_[std::size_t(row - 1)] = QString::fromStdString(text);
    }
    void setControl(SettingsControl control, bool on) override {
        DisplaySettings &s = d_.settings_;
        const auto set = [&](bool &flag, std::optional<GlyphKind> kind) {
            if (flag == on)
                return;
            flag = on;
            if (kind)
                d_.applyKindStyle(*kind);
        };
        switch (control) {
        case SettingsControl::NumHide:
            return set(s.NumHide, GlyphKind::Numbers);
        case SettingsControl::NumTransp:
            return set(s.NumTransp, GlyphKind::Numbers);
        case SettingsControl::SilaHide:
            return set(s.SilaHide, GlyphKind::Forces);
        case SettingsControl::SilaTransp:
            return set(s.SilaTransp, GlyphKind::Forces);
        case SettingsControl::ElemsHide:
            return set(s.ElemsHide, GlyphKind::Elements);
        case SettingsControl::ElemsTransp:
            return set(s.ElemsTransp, GlyphKind::Elements);
        case SettingsControl::OporaHide:
            return set(s.OporaHide, GlyphKind::Supports);
        case SettingsControl::OporaTransp:
            return set(s.OporaTransp, GlyphKind::Supports);
        case SettingsControl::ZnacHide:
            return set(s.ZnacHide, GlyphKind::Values);
        case SettingsControl::ZnacenTransp:
            return set(s.ZnacenTransp, GlyphKind::Values);
        case SettingsControl::Stroi:
            return d_.setMomentConvention(on ? MomentConvention::Stretched
                                             : MomentConvention::Compressed);
        case SettingsControl::SLAU:
            s.SLAUOff = on;
            return;
        case SettingsControl::NoRis:
            s.Risovat = !on;
            return;
        case SettingsControl::PokazMax:
            s.PokazMax = on;
            return;
        }
    }
    // The glyph settings are stored as each control is set.
    void storeGlyphFlags() override {}
    void rebuild() override { d_.rebuild(); }
    void repeatGlyphClicks() override {
        for (GlyphKind kind : {GlyphKind::Numbers, GlyphKind::Forces, GlyphKind::Values})
            d_.applyKindStyle(kind);
    }
    void showMessage(const std::string &text) override { d_.message(QString::fromStdString(text)); }

private:
    Document &d_;
};

bool Document::readSettingsFile(const QString &path) {
    // Sixteen short lines: a file of more than a megabyte is no settings file, and a device such
    // as /dev/zero would be read for ever (a named pipe would wait for a writer at opening).
    constexpr qint64 kLargestSettingsFile = 1 << 20;
    const auto cannotRead = [&](const QString &reason) {
        message(QStringLiteral("Не удалось прочитать файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
        return false;
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return cannotRead(QStringLiteral("это не обычный файл"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("Не удалось открыть файл %1: %2")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    const QByteArray bytes = file.read(kLargestSettingsFile + 1);
    if (file.error() != QFileDevice::NoError)
        return cannotRead(file.errorString());
    if (bytes.size() > kLargestSettingsFile)
        return cannotRead(QStringLiteral("файл настроек не бывает больше 1 МБ"));
    const std::vector<std::string> lines =
        settingsFileLines(fromWindows1251(std::string_view(bytes.constData(), bytes.size())));
    settingsGridTexts_ = {};
    SettingsReader reader(*this);
    const bool ok = readSettingsLines(lines, settings_, reader);
    emit settingsRead();
    return ok;
}

bool Document::writeSettingsFile(const QString &path, const std::vector<std::string> &lines) {
    // A character the code page has no byte for is written as "?": it could only stand in a size
    // text, which then fails to read back as a number whatever byte stands for it. Written beside
    // the target and renamed over it once complete: a failed write leaves the old file as it was.
    const std::string bytes = toWindows1251Replacing(settingsFileText(lines), '?');
    const QString reason =
        writeFileAtomically(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (reason.isEmpty())
        return true;
    message(QStringLiteral("Не удалось записать файл %1: %2")
                .arg(QDir::toNativeSeparators(path), reason));
    return false;
}

bool Document::solve() {
    FrameInput input = frameInputFromModel(model_);
    FrameResult result = solveRunner_ ? solveRunner_(input) : solveFrame(input);
    switch (result.status) {
    case FrameResult::Status::Cancelled:
        return false;
    case FrameResult::Status::Mechanism:
    case FrameResult::Status::InvalidModel:
    case FrameResult::Status::Inaccurate: {
        QStringList lines;
        for (const std::string &m : result.messages)
            lines << QString::fromStdString(m);
        message(lines.join(QLatin1Char('\n')));
        return false;
    }
    case FrameResult::Status::Solved:
        break;
    }
    solved_ = std::make_shared<const Solved>(Solved{std::move(input), std::move(result)});
    emit solveChanged(true);
    return true;
}

bool Document::solveIsCurrent() const {
    return solved_ && sameFrameInput(solved_->input, frameInputFromModel(model_));
}

void Document::forgetSolve() {
    solved_.reset();
    shownDiagram_.reset();
    emit solveChanged(false);
}

bool Document::showDiagram(DiagramKind kind) {
    if (!solveIsCurrent() && !solve())
        return false;
    if (!settings_.Risovat) {
        // Said rather than left to a silent failure (a batch command's exit status 1).
        message(QString::fromUtf8(kDrawingOffDiagramMessage));
        return false;
    }
    shownDiagram_ = kind;
    rebuild();
    // Said once, when asked for: the title on the scheme says it at every rebuild.
    if (diagramOutcome_ == DiagramOutcome::NotFinite ||
        diagramOutcome_ == DiagramOutcome::NoResults)
        message(diagramTitle(kind, convention_, diagramOutcome_, 0, 0, userDecimalSeparator()) +
                QLatin1Char('.'));
    return true;
}

} // namespace strovik
