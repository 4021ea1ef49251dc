// A material cast along the projector's view: multiply (darken or tint) or add light.
in vec4 v_ProjPos;
in vec3 v_WorldPos;
in vec3 v_Normal;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform sampler2D u_FalloffTex;
uniform vec3 u_ProjectorDir;
out vec4 o_Color;

void main() {
    vec3 p = v_ProjPos.xyz / v_ProjPos.w;
    vec3 uvw = p * 0.5 + 0.5;
    if (v_ProjPos.w <= 0.0 || any(lessThan(uvw, vec3(0.0))) || any(greaterThan(uvw, vec3(1.0)))) discard;
    if (dot(normalize(v_Normal), -u_ProjectorDir) <= 0.0) discard;
    vec4 c = texture(u_MainTex, uvw.xy) * u_Color;
    float fall = 1.0 - smoothstep(0.85, 1.0, uvw.z);
    float k = c.a * fall;
#ifdef ADDITIVE
    o_Color = vec4(c.rgb * k, 1.0);
#else
    o_Color = vec4(mix(vec3(1.0), c.rgb, k), 1.0);
#endif
}
