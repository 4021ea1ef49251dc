in vec3 v_WorldPos;
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform vec3 u_CameraPos;
uniform vec4 u_FogParams;
uniform vec3 u_FogColor;
out vec4 o_Color;

void main() {
    vec4 c = texture(u_MainTex, v_UV) * u_Color * v_Color;
#ifndef FOG_OFF
    if (u_FogParams.x > 0.5) {
        float dist = length(v_WorldPos - u_CameraPos);
        float f = u_FogParams.x < 1.5 ? (u_FogParams.z - dist) / max(u_FogParams.z - u_FogParams.y, 1e-4)
                                      : exp(-u_FogParams.w * dist);
        c.rgb = mix(u_FogColor, c.rgb, clamp(f, 0.0, 1.0));
    }
#endif
#ifdef TRANSPARENT
    o_Color = c;
#else
    o_Color = vec4(c.rgb, 1.0);
#endif
}
