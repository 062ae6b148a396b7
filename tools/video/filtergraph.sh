#!/usr/bin/env bash
# Prints the ffmpeg filter graph that brings solved picture N to life for its
# reward video. Input [0] is the picture looped at 30 fps; the graph ends in
# [out]: 512 x 512, yuv420p, 3.5 s. The six effects take turns along the
# picture numbers so each puzzle's fifteen pictures use all of them, and the
# sparkle and confetti layouts are seeded by N, so no two videos are alike.
set -euo pipefail

n=${1:?picture number}
fps=30
dur=3.5
size=512
effect=$(( (n - 1) % 6 ))

# A small linear congruential generator in shell arithmetic, so the layout
# depends only on N and never on the shell's own random source.
seed=$(( n * 7919 + 17 ))
rnd() { # rnd MAX: sets R to an integer in [0, MAX)
  seed=$(( (seed * 1103515245 + 12345) % 2147483648 ))
  R=$(( (seed / 65536) % $1 ))
}
sec() { printf "%d.%02d" $(( $1 / 100 )) $(( $1 % 100 )); } # hundredths -> seconds

confetti_colours=(0xff5a5f 0xffd23f 0x3ec1d3 0x7bd389 0xb388eb 0xff9f1c 0xf7f7ff)

graph=""
add() { graph+="$1;"; }

# Base motion: the picture is enlarged three times before zoompan, which keeps
# the slow zooms free of the one-pixel jitter zoompan shows on small inputs.
pre="[0]scale=1536:1536:flags=lanczos,setsar=1"
T="(on/$fps)"
case $effect in
  0) # bounce: the picture hops three times, squashing back to rest
     hop="abs(sin(PI*$T*3/$dur*1.0))*max(0,1-$T/$dur)"
     add "$pre,zoompan=z='1.14':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2-180*$hop+60':d=1:s=${size}x${size}:fps=$fps[base]"
     overlay_kind=confetti ;;
  1) # wobble: a gentle sway from side to side that calms down
     add "$pre,zoompan=z='1.12':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s=576x576:fps=$fps,rotate=a='0.07*sin(2*PI*1.6*t)*(1-t/$dur)':c=white:ow=$size:oh=$size[base]"
     overlay_kind=sparkles ;;
  2) # heartbeat: two quick pulses per second and a warm glow with them
     beat="pow(abs(sin(PI*$T*1.4)),6)"
     add "$pre,zoompan=z='1.02+0.10*$beat':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s=${size}x${size}:fps=$fps,hue=s='1+0.5*pow(abs(sin(PI*t*1.4)),6)':b='1.5*pow(abs(sin(PI*t*1.4)),6)'[base]"
     overlay_kind=sparkles ;;
  3) # rainbow wash: the colours turn once round the wheel and come home
     add "$pre,zoompan=z='1.04+0.06*sin(PI*$T/$dur)':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s=${size}x${size}:fps=$fps,hue=H='2*PI*t/$dur':s='1+0.3*sin(PI*t/$dur)'[base]"
     overlay_kind=confetti ;;
  4) # jiggle: a happy shake that settles, with a zoom towards the middle
     add "$pre,zoompan=z='1.10+0.08*sin(PI*$T/$dur)':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s=576x576:fps=$fps,rotate=a='0.09*sin(2*PI*4*t)*exp(-t*1.2)':c=white:ow=$size:oh=$size[base]"
     overlay_kind=confetti ;;
  5) # shine: a slow zoom in and out with a flash of brightness in the middle
     add "$pre,zoompan=z='1.0+0.15*sin(PI*$T/$dur)':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s=${size}x${size}:fps=$fps,hue=b='3*exp(-pow((t-1.75)*2.5,2))':s='1+0.4*sin(PI*t/$dur)'[base]"
     overlay_kind=sparkles ;;
esac

last="base"
if [[ $overlay_kind == confetti ]]; then
  # Confetti: small coloured cards that flutter down across the picture.
  pieces=18
  for ((i = 0; i < pieces; i++)); do
    rnd ${#confetti_colours[@]}; c=${confetti_colours[$R]}
    rnd 8; w=$(( 10 + R )); rnd 5; h=$(( 6 + R ))
    rnd $size; x0=$R; rnd 40; drift=$(( 20 + R ))
    rnd 120; speed=$(( 150 + R )); rnd 120; start=$R   # hundredths of a second
    rnd 628; phase=$R
    add "color=c=$c:s=${w}x${h}:r=$fps:d=$dur[c$i]"
    add "[$last][c$i]overlay=x='$x0+$drift*sin(3*t+$(sec $phase))':y='-20+($speed)*(t-$(sec $start))':enable='gte(t,$(sec $start))'[o$i]"
    last="o$i"
  done
else
  # Sparkles: four-pointed stars that twinkle in and out one after another.
  add "color=c=black@0:s=80x80:r=$fps:d=$dur,format=rgba,geq=r=255:g=250:b=215:a='255*min(1,pow(max(0,1-abs(X-40)*abs(Y-40)/50-hypot(X-40,Y-40)/42),1.5)*1.6)'[star]"
  count=12
  add "[star]split=$count$(for ((i = 0; i < count; i++)); do printf '[s%d]' "$i"; done)"
  for ((i = 0; i < count; i++)); do
    rnd $(( size - 120 )); x=$(( 20 + R )); rnd $(( size - 120 )); y=$(( 20 + R ))
    rnd 20; st=$(( i * 22 + R ))           # hundredths of a second
    add "[s$i]fade=t=in:st=$(sec $st):d=0.3:alpha=1,fade=t=out:st=$(sec $(( st + 45 ))):d=0.4:alpha=1[t$i]"
    add "[$last][t$i]overlay=x=$x:y=$y[o$i]"
    last="o$i"
  done
fi

add "[$last]trim=duration=$dur,format=yuv420p[out]"
printf '%s\n' "${graph%;}"
