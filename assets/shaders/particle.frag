in vec3 v_WorldPos;
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform vec3 u_CameraPos;
uniform vec4 u_FogParams;
out vec4 o_Color;

void main() {
    vec4 c = texture(u_MainTex, v_UV) * u_Color * v_Color;
    // Soft round particles when no texture is given (white texture): fade the corners.
    vec2 d = fract(v_UV) - 0.5;
    c.a *= clamp(1.0 - dot(d, d) * 4.0, 0.0, 1.0);
    if (u_FogParams.x > 0.5) {
        float dist = length(v_WorldPos - u_CameraPos);
        float f = clamp((u_FogParams.z - dist) / max(u_FogParams.z - u_FogParams.y, 1e-4), 0.0, 1.0);
        c.a *= f;
    }
#ifdef ADDITIVE
    o_Color = vec4(c.rgb * c.a, c.a);
#else
    o_Color = c;
#endif
}
