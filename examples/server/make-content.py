#!/usr/bin/env python3
"""Makes the sample content server's files under www/: the test description
and the task pictures of both trainer builds.

Full build: www/ardexa_train/trainer/Data/, demo build: www/ardexa_train_demo/Data/.
Pictures are drawn with ImageMagick's `convert`. Run again to remake them.
"""
import pathlib
import shutil
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
WWW = HERE / "www"

# Keys in the order the trainer reads them, with the picture's caption.
PICTURES = [
    ("Test1_Question", "Task 1", "Read the text aloud"),
    ("Test2_Question", "Task 2", "Study the advertisement"),
    ("Test3_Question", "Task 3", "Describe the photo"),
    ("Test4_Question", "Task 4", "Compare the two photos"),
    ("Test1_Answer", "Task 1", "Read the text aloud now"),
    ("Test2_Answer1", "Task 2.1", "Question 1"),
    ("Test2_Answer2", "Task 2.2", "Question 2"),
    ("Test2_Answer3", "Task 2.3", "Question 3"),
    ("Test2_Answer4", "Task 2.4", "Question 4"),
    ("Test2_Answer5", "Task 2.5", "Question 5"),
    ("Test3_Answer", "Task 3", "Describe the photo now"),
    ("Test4_Answer", "Task 4", "Compare the photos now"),
]

COLOURS = ["#e8f1fb", "#fbf3e4", "#eaf7ea", "#f7e9f3"]


def draw(path: pathlib.Path, variant: int, title: str, subtitle: str, colour: str, bmp: bool):
    # 16 colours in a palette keep the BMP files small.
    target = f"BMP3:{path}" if bmp else str(path)
    extra = ["-colors", "16", "-type", "Palette"] if bmp else ["-quality", "80"]
    subprocess.run(
        ["convert", "-size", "818x431", f"xc:{colour}",
         "-fill", "#34495e", "-draw", "rectangle 0,0 817,60",
         "-font", "DejaVu-Sans-Bold", "-pointsize", "30", "-fill", "white",
         "-gravity", "north", "-annotate", "+0+12", f"Variant {variant}",
         "-font", "DejaVu-Sans-Bold", "-pointsize", "64", "-fill", "#2c3e50",
         "-gravity", "center", "-annotate", "+0-20", title,
         "-font", "DejaVu-Sans", "-pointsize", "32", "-fill", "#555555",
         "-annotate", "+0+60", subtitle,
         "-stroke", "#34495e", "-strokewidth", "6", "-fill", "none",
         "-draw", "rectangle 3,3 814,427",
         *extra, target],
        check=True)


def make(base: pathlib.Path, variants):
    data = base / "Data"
    data.mkdir(parents=True, exist_ok=True)
    ini = ["[Main]", f"VariantCount={len(variants)}", ""]
    for n, (ext, times) in enumerate(variants, start=1):
        ini.append(f"[Variant{n}]")
        q, a = times
        for t in range(4):
            ini.append(f"Test{t + 1}_Question_Time={q[t]}")
        for t in range(4):
            ini.append(f"Test{t + 1}_Answer_Time={a[t]}")
        for i, (key, title, subtitle) in enumerate(PICTURES):
            name = f"v{n}_{key.lower()}.{ext}"
            ini.append(f"{key}={name}")
            draw(data / name, n, title, subtitle, COLOURS[(n + i) % len(COLOURS)], ext == "bmp")
        ini.append("")
    (data / "settings.ini").write_text("\r\n".join(ini), encoding="ascii")


def main():
    if WWW.exists():
        shutil.rmtree(WWW)
    full_times = ([90, 90, 90, 150], [90, 40, 120, 180])
    short_times = ([20, 20, 20, 20], [20, 15, 20, 20])
    make(WWW / "ardexa_train" / "trainer",
         [("jpg", full_times), ("bmp", full_times), ("jpg", short_times)])
    make(WWW / "ardexa_train_demo", [("jpg", short_times), ("bmp", short_times)])


if __name__ == "__main__":
    main()
