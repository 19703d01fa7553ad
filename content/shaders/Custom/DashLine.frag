#version 300 es
// Custom/DashLine: dashes from the "_MainTex" alpha, one dash every "_Interval" texture repeats,
// rounded across the strip, and faded out over the last world unit of the line ("_WidthX" is the
// line's length, "_WidthY" its start width). "_ScrollTime" makes the dashes pulse gently.
precision mediump float;

in vec2 v_uv;
in vec2 v_line;
in vec4 v_color;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _WidthX;
uniform float _WidthY;
uniform float _ScrollTime;
uniform float _Interval;

out vec4 fragColor;

void main() {
    vec4 tex = texture(_MainTex, v_uv);
    float interval = max(_Interval, 0.001);
    float phase = fract(v_uv.x / interval);
    float dash = smoothstep(0.0, 0.08, phase) * (1.0 - smoothstep(0.5, 0.58, phase));
    float across = abs(v_line.y - 0.5) * 2.0;
    float edge = 1.0 - smoothstep(0.7, 1.0, across);
    float lengthLeft = (1.0 - v_line.x) * max(_WidthX, 0.001);
    float tail = clamp(lengthLeft / max(_WidthY * 3.0, 0.001), 0.0, 1.0);
    float pulse = 0.85 + 0.15 * sin(_ScrollTime * 6.2831853);
    vec4 base = tex * v_color * _Color;
    fragColor = vec4(base.rgb, base.a * dash * edge * tail * pulse);
}
